// Fixture of the I/O tests: a symbol table and save stack of the test's
// own, a scope entered (open copies its text into it) and a temporary
// directory for fixture files, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/lifecycle.h"
#include "core/stacks.h"
#include "sys/io.h"
#include "tests/unit/glob_test_support.h"
#include "tests/unit/savestack_fixture.h"

// Gives I/O tests an interpreter state they can change freely and real files to open. SetUp lays
// the stacks, a private save stack, an entered scope and a fresh directory over the state of
// GlobFixture, and TearDown takes them down, leaving the scope before the save stack is restored.
// A test writes a file, opens it on a glob through open_text and then looks at the glob's streams
// through body, in_of and out_of.
class IoFixture : public GlobFixture {
 protected:
  void SetUp() override {
    GlobFixture::SetUp();
    guarded_free(TN_temps);
    alloc_stacks();
    save_.install();
    scope_enter();
    saved_limit_ = TN_exec_keep_fd_limit;
    saved_format_ = TN_number_format;
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable array,
    // and dir_ takes the name afterwards.
    char pattern[] = "/tmp/tarn_io_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }

  void TearDown() override {
    TN_exec_keep_fd_limit = saved_limit_;
    TN_number_format = saved_format_;
    scope_exit();
    save_.restore();
    TN_temps_watermark = -1;
    release_temps();
    free_stacks();
    TN_temps = nullptr;
    // With an error_code remove_all does not throw on a file system error, so a failed removal
    // becomes a test failure and the base TearDown still runs.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    EXPECT_FALSE(ec);
    GlobFixture::TearDown();
  }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  void write_file(const std::string& name, const std::string& text) const {
    // The stream closes when it goes out of scope, so the text is on disk before the caller opens
    // the file. An existing file is truncated.
    std::ofstream out(path(name), std::ios::binary);
    out << text;
  }

  std::string read_file(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  GV* handle(const char* name) { return gv_lookup(name, LOOKUP_ADD, SVt_PVIO); }

  // Null when the glob has no IO value. in_of and out_of dereference the result unchecked, so call
  // them only on a glob that has one, as handle() makes.
  static io_body* body(GV* gv) {
    IO* io = sv_gv(gv)->GP->IO;
    return io ? sv_io(io) : nullptr;
  }
  static FILE* in_of(GV* gv) { return static_cast<FILE*>(body(gv)->IFP); }
  static FILE* out_of(GV* gv) { return static_cast<FILE*>(body(gv)->OFP); }

  // The text holds mode and name together, and its size is passed as the length. The false selects
  // this form over the raw one with open flags.
  static bool open_text(GV* gv, const std::string& text) {
    return io_open(gv, text.data(), static_cast<int32_t>(text.size()), false, 0, 0, nullptr);
  }

  // The rest of a stream's input.
  static std::string slurp(FILE* in) {
    std::string text;
    // c is an int so that a byte of 0xFF stays distinct from EOF.
    for (int c; (c = std::getc(in)) != EOF;) text.push_back(static_cast<char>(c));
    return text;
  }

  PrivateSaveStack save_;
  std::string dir_;
  int32_t saved_limit_ = 2;
  char* saved_format_ = nullptr;
};
