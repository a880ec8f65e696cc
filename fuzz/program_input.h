// The input of the whole-program targets, and the run of a program on it in process.
//
// One input holds the three files a run reads:
//
//   byte 0      control:
//                 bit 0     the C locale instead of C.UTF-8
//                 bit 1     the source piece is UTF-8 text (see below) instead of the table's
//                           own bytes
//                 bits 2-3  0 every file is there; 1 no pv.txt; 2 no header.txt; 3 no source
//                           table
//                 bits 4-7  the target's own (see each target)
//   then        pv.txt, up to the first "%%\n"
//   then        header.txt, up to the next "%%\n"
//   the rest    the source table, t.txt
//
// A missing "%%\n" leaves the pieces after it empty. As UTF-8 text, the source piece is decoded
// loosely (each well-formed character becomes its UTF-16 form, each other byte B the lone
// surrogate U+DC00 + B), every LF becomes CR LF, and the byte-order mark goes first: readable
// tables for seeds and mutations. The raw form reaches everything else: no mark, odd lengths,
// LF or CR alone.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace tabulor::fuzz {

/// The name of the source table in the private directory.
inline constexpr const char* kTableName = "t.txt";

/// One input, split as the format above says.
struct TProgramInput {
  bool c_locale = false;
  bool pv_present = true;
  bool header_present = true;
  bool table_present = true;
  std::uint8_t target_bits = 0;  ///< bits 4-7 of the control byte, shifted down
  std::string_view pv;
  std::string_view header;
  std::string table;  ///< the bytes of the source table
};

/// The units of UTF-8 text as a source table: the mark, then each LF as CR LF.
inline std::string TableFromText(std::string_view text) {
  std::u16string units = u"\xFEFF";
  for (char16_t unit : LooseUtf16(text)) {
    if (unit == u'\n') units += u'\r';
    units += unit;
  }
  return BytesOf(units);
}

/// Splits an input; false for the empty input, which holds no control byte.
inline bool SplitInput(const std::uint8_t* data, std::size_t size, TProgramInput& input) {
  if (size == 0) return false;
  std::uint8_t control = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  auto piece = [&rest] {
    std::size_t cut = rest.find("%%\n");
    std::string_view taken = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 3);
    return taken;
  };
  input.c_locale = (control & 1) != 0;
  unsigned missing = (control >> 2) & 3;
  input.pv_present = missing != 1;
  input.header_present = missing != 2;
  input.table_present = missing != 3;
  input.target_bits = static_cast<std::uint8_t>(control >> 4);
  input.pv = piece();
  input.header = piece();
  input.table = (control & 2) != 0 ? TableFromText(rest) : std::string(rest);
  return true;
}

/// The body of a whole-program target: `run(input)` on the split input, in the private
/// directory, with the run's globals reset afterwards.
template <typename Run>
int RunOnInput(const std::uint8_t* data, std::size_t size, Run run) {
  TProgramInput input;
  if (!SplitInput(data, size, input)) return 0;
  InPrivateDirectory here;
  run(input);
  ResetGlobals();
  return 0;
}

/// The three input files in the private directory, made once.
class TInputFiles {
 public:
  /// Makes the files what `input` says, and the locale too: LC_ALL in the environment, which
  /// the programs read, and the current locale, which the in-process conversion uses.
  void Put(const TProgramInput& input) {
    const char* locale = input.c_locale ? "C" : "C.UTF-8";
    UseLocale(locale);
    if (::setenv("LC_ALL", locale, 1) != 0) Fail("setenv failed");
    Put(pv_, pv_bytes_, input.pv);
    Put(header_, header_bytes_, input.header);
    Put(table_, table_bytes_, input.table);
    pv_.SetPresent(input.pv_present);
    header_.SetPresent(input.header_present);
    table_.SetPresent(input.table_present);
  }

  /// Whether each file still holds the bytes it was given: no run may write to an input.
  bool Unchanged() const {
    return pv_.Get() == pv_bytes_ && header_.Get() == header_bytes_ && table_.Get() == table_bytes_;
  }

 private:
  // Writes a file only where its bytes change, which the most of a mutation leaves alone.
  static void Put(MemoryFile& file, std::optional<std::string>& bytes, std::string_view wanted) {
    if (bytes == wanted) return;
    file.Put(wanted);
    bytes = std::string(wanted);
  }

  MemoryFile pv_{"pv.txt"};
  MemoryFile header_{"header.txt"};
  MemoryFile table_{kTableName};
  // The bytes last written; none before the first input.
  std::optional<std::string> pv_bytes_;
  std::optional<std::string> header_bytes_;
  std::optional<std::string> table_bytes_;
};

/// What a program run in process wrote and returned.
struct TProgramRun {
  int status = 0;
  std::string out;
  std::string err;
};

/// Runs a program's entry in process with its standard output and error on memfds. The
/// sanitizers report to a copy of the real standard error, so that a fault inside the run is
/// seen; the dispositions of the signals that the program frame sets for itself are put back,
/// so that the fuzzer keeps its own handling of SIGINT.
class TCapturedRun {
 public:
  TCapturedRun()
      : out_(::memfd_create("stdout", MFD_CLOEXEC)),
        err_(::memfd_create("stderr", MFD_CLOEXEC)),
        saved_out_(::dup(STDOUT_FILENO)),
        saved_err_(::dup(STDERR_FILENO)) {
    if (out_ < 0 || err_ < 0 || saved_out_ < 0 || saved_err_ < 0) Fail("cannot capture output");
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(saved_err_)));
  }
  TCapturedRun(const TCapturedRun&) = delete;
  TCapturedRun& operator=(const TCapturedRun&) = delete;

  TProgramRun Run(int (*entry)(int, char**), std::vector<std::string> texts) {
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    Empty(out_);
    Empty(err_);
    struct sigaction interrupt {};
    struct sigaction quit {};
    ::sigaction(SIGINT, nullptr, &interrupt);
    ::sigaction(SIGQUIT, nullptr, &quit);
    std::fflush(stdout);
    std::fflush(stderr);
    if (::dup2(out_, STDOUT_FILENO) < 0 || ::dup2(err_, STDERR_FILENO) < 0) Fail("dup2 failed");
    TProgramRun run;
    run.status = entry(static_cast<int>(texts.size()), argv.data());
    if (::dup2(saved_out_, STDOUT_FILENO) < 0 || ::dup2(saved_err_, STDERR_FILENO) < 0) {
      Fail("dup2 failed");
    }
    ::sigaction(SIGINT, &interrupt, nullptr);
    ::sigaction(SIGQUIT, &quit, nullptr);
    run.out = ReadWhole(out_);
    run.err = ReadWhole(err_);
    if (show_) Show(texts, run);
    return run;
  }

 private:
  // With TABULOR_FUZZ_SHOW set, each run is shown on standard error: for a finding's input run
  // by itself.
  void Show(const std::vector<std::string>& texts, const TProgramRun& run) const {
    std::string shown = "---";
    for (const std::string& text : texts) shown += " " + text;
    shown += "\n--- exit status " + std::to_string(run.status) + "; standard output:\n" + run.out +
             "--- standard error:\n" + run.err + "---\n";
    std::fputs(shown.c_str(), stderr);
  }

  static void Empty(int fd) {
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) Fail("cannot empty a memfd");
  }

  int out_;
  int err_;
  int saved_out_;
  int saved_err_;
  bool show_ = std::getenv("TABULOR_FUZZ_SHOW") != nullptr;
};

/// The bytes of a file in the current directory, or nullopt where there is none.
inline std::optional<std::string> FileBytes(const char* name) {
  int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes = ReadWhole(fd);
  ::close(fd);
  return bytes;
}

/// The files that an exporter writes, one or two (the second's name null where there is one),
/// each with the text that an earlier run leaves in it.
struct TExporterOutputs {
  struct TFile {
    const char* name;
    std::string_view earlier;
  };
  TFile files[2];

  /// Puts the files of an earlier run in place, or removes them.
  void PutEarlier(bool present) const {
    for (const TFile& file : files) {
      if (file.name == nullptr) continue;
      ::unlink(file.name);
      if (!present) continue;
      int fd = ::open(file.name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0 || ::write(fd, file.earlier.data(), file.earlier.size()) !=
                        static_cast<ssize_t>(file.earlier.size())) {
        Fail("cannot write an earlier file");
      }
      ::close(fd);
    }
  }
  /// Whether each file is as PutEarlier left it.
  bool AsEarlier(bool present) const {
    for (const TFile& file : files) {
      if (file.name == nullptr) continue;
      std::optional<std::string> now = FileBytes(file.name);
      if (present ? now != std::string(file.earlier) : now.has_value()) return false;
    }
    return true;
  }
  /// Nothing in the private directory but the inputs and the outputs.
  void CheckNothingElse() const {
    DIR* directory = ::opendir(".");
    if (directory == nullptr) Fail("opendir failed");
    while (const dirent* entry = ::readdir(directory)) {
      std::string_view name = entry->d_name;
      bool known = name == "." || name == ".." || name == "pv.txt" || name == "header.txt" ||
                   name == kTableName || name == files[0].name ||
                   (files[1].name != nullptr && name == files[1].name);
      Check(known, [&] { return "a file left behind: " + std::string(name); });
    }
    ::closedir(directory);
  }
};

}  // namespace tabulor::fuzz
