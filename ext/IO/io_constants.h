// The constants of the IO extension.
#pragma once

// The value of "_IOFBF", "_IOLBF", "_IONBF", "SEEK_SET", "SEEK_CUR" or
// "SEEK_END" in *value; false for any other name.
bool io_constant_value(const char* name, long* value);
