// Globals of the I/O routines.
#include "sys/io.h"

int32_t TN_fork_pid = 1;
int32_t TN_output_field_sep_len = 0;
char* TN_number_format = nullptr;
