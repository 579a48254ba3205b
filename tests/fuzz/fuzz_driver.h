// Shared set-up of the fuzz targets: one interpreter for the whole process,
// started on a small program that defines the subs a target calls. Every
// input runs inside an eval, under an op budget, with the ops that reach
// outside the process (files, processes, signals, the terminal) masked at
// compile time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Starts the interpreter on program (once per process).
void fuzz_start(const char* program);
// Compiles bytes as a string eval that returns before its body runs: only
// what runs at compile time (BEGIN blocks, use) executes.
void fuzz_compile(const uint8_t* data, size_t size);
// Calls the named sub of the start program inside an eval with the
// arguments as strings.
void fuzz_call(const char* sub, const std::vector<std::string>& args);
// Splits bytes at each NUL: at most max_parts pieces (the last one keeps
// the rest).
std::vector<std::string> fuzz_split(const uint8_t* data, size_t size, size_t max_parts);
