// Helpers shared by the fuzz targets: a private working directory with files in memory, quiet
// console, reset of the run's globals, and small independent reference routines that the
// targets check against.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <clocale>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "freq/frequency_list.h"
#include "main/driver.h"
#include "runtime/encoding.h"
#include "source/description.h"
#include "source/entry.h"
#include "source/word_table.h"

namespace tabulor::fuzz {

using namespace tabulor::runtime;
using namespace tabulor::freq;
using namespace tabulor::source;

/// Stops the run with a message: libFuzzer saves the input that got here as a crash.
[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "\n*** fuzz check failed: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

inline void Check(bool condition, const char* what) {
  if (!condition) Fail(what);
}

/// Checks with a message that `what()` makes only when the check fails: made for every passing
/// check, messages that show the input would cost more than the checks themselves.
template <typename MakeMessage>
requires std::invocable<MakeMessage&>
inline void Check(bool condition, MakeMessage&& what) {
  if (!condition) Fail(what());
}

/// Bytes shown as escaped text, for the messages of failed checks.
inline std::string Show(std::string_view bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out + "\"";
}

inline std::string Show(std::u16string_view units) {
  std::string out = "u\"";
  for (char16_t u : units) {
    if (u >= 0x20 && u < 0x7F && u != '"' && u != '\\') {
      out += static_cast<char>(u);
    } else {
      char hex[10];
      std::snprintf(hex, sizeof hex, "\\x%04X", static_cast<unsigned>(u));
      out += hex;
    }
  }
  return out + "\"";
}

/// The stages print progress on standard output: send it to /dev/null so that the fuzzer's own
/// report on standard error stays readable.
inline void SilenceStandardOutput() {
  int null = ::open("/dev/null", O_WRONLY);
  if (null >= 0) {
    ::dup2(null, STDOUT_FILENO);
    ::close(null);
  }
}

/// Where the private directory is made: TMPDIR where it is set, else /dev/shm, whose files
/// live in memory (the whole-program targets write files for every input), else /tmp.
inline std::filesystem::path ScratchRoot() {
  if (std::getenv("TMPDIR") == nullptr) {
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0) {
      return "/dev/shm";
    }
  }
  return std::filesystem::temp_directory_path();
}

/// A fresh directory for the files of the runs (the stages read pv.txt and header.txt from the
/// current directory), removed when the process ends normally.
inline const std::string& PrivateDirectory() {
  static const std::string path = [] {
    std::string pattern = (ScratchRoot() / "tabulor-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp failed");
    return pattern;
  }();
  static const bool cleanup_registered = [] {
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    });
    return true;
  }();
  (void)cleanup_registered;
  return path;
}

/// Works in the private directory while it lives; the fuzzer's own paths (corpus, artifacts)
/// are relative to the directory it was started in, which is restored afterwards.
class InPrivateDirectory {
 public:
  InPrivateDirectory() : previous_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (previous_ < 0 || ::chdir(PrivateDirectory().c_str()) != 0) Fail("chdir failed");
  }
  ~InPrivateDirectory() {
    if (::fchdir(previous_) != 0) Fail("fchdir failed");
    ::close(previous_);
  }
  InPrivateDirectory(const InPrivateDirectory&) = delete;
  InPrivateDirectory& operator=(const InPrivateDirectory&) = delete;

 private:
  int previous_;
};

/// Makes the fuzzer write its findings where it was started: a relative artifact prefix (by
/// default none) would otherwise name a place in the private directory, where the runs are.
/// Call from LLVMFuzzerInitialize, which may replace the arguments before they are read.
inline void KeepArtifactsInStartDirectory(int* argc, char*** argv) {
  static std::vector<std::string> arguments;
  static std::vector<char*> pointers;
  std::string start = std::filesystem::current_path().string() + "/";
  bool have_prefix = false;
  for (int i = 0; i < *argc; ++i) {
    std::string argument = (*argv)[i];
    for (const char* flag : {"-artifact_prefix=", "-exact_artifact_path="}) {
      std::string_view name = flag;
      if (argument.starts_with(name)) {
        have_prefix = have_prefix || name == "-artifact_prefix=";
        std::string value = argument.substr(name.size());
        if (!value.starts_with("/")) argument = std::string(name) + start + value;
      }
    }
    arguments.push_back(argument);
  }
  if (!have_prefix) arguments.insert(arguments.begin() + 1, "-artifact_prefix=" + start);
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(arguments.size());
  *argv = pointers.data();
}

/// The set-up of a target that works with files: findings kept where the fuzzer was started,
/// the stages' console output silenced, a private scratch directory as the current one.
inline void InitializeFileTarget(int* argc, char*** argv) {
  KeepArtifactsInStartDirectory(argc, argv);
  SilenceStandardOutput();
  PrivateDirectory();
}

/// Sets the whole locale; the run stops when it is not installed, as nothing would be tested.
inline void UseLocale(const char* name) {
  static std::string current;
  if (current == name) return;
  if (std::setlocale(LC_ALL, name) == nullptr) Fail(std::string("locale missing: ") + name);
  current = name;
}

/// The whole content of a descriptor, read from its first byte.
inline std::string ReadWhole(int fd) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
    if (n < 0) Fail("cannot read a memory file");
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

/// A file of the private directory that lives in memory: its name there is a link to a memfd,
/// so that the stages open it by name as they open any file, while an input only replaces its
/// bytes. Made once per name for the life of the process.
class MemoryFile {
 public:
  explicit MemoryFile(const char* name)
      : fd_(::memfd_create(name, MFD_CLOEXEC)), link_(PrivateDirectory() + "/" + name) {
    if (fd_ < 0) Fail("memfd_create failed");
    SetPresent(true);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  /// Puts the name into the directory or takes it out, for runs that must find the file
  /// missing; the bytes stay.
  void SetPresent(bool present) {
    if (present == present_) return;
    if (present) {
      std::string target = "/proc/self/fd/" + std::to_string(fd_);
      if (::symlink(target.c_str(), link_.c_str()) != 0) Fail("cannot link " + link_);
    } else if (::unlink(link_.c_str()) != 0) {
      Fail("cannot unlink " + link_);
    }
    present_ = present;
  }

  /// Makes the pieces, one after the other, the whole file. The file is cut to length only
  /// after the writes, which keeps the pages it had.
  void Put(std::initializer_list<std::string_view> pieces) {
    std::size_t size = 0;
    for (std::string_view piece : pieces) {
      for (std::size_t done = 0; done < piece.size();) {
        ssize_t n = ::pwrite(fd_, piece.data() + done, piece.size() - done,
                             static_cast<off_t>(size + done));
        if (n <= 0) Fail("cannot write a memory file");
        done += static_cast<std::size_t>(n);
      }
      size += piece.size();
    }
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) Fail("ftruncate failed");
  }
  void Put(std::string_view bytes) { Put({bytes}); }

  std::string Get() const { return ReadWhole(fd_); }

 private:
  int fd_;
  std::string link_;
  bool present_ = false;
};

/// A small frequency list in byte order, for the stages that look words up: made once, and
/// moved in and out of FrequencyList, since a list made for every input takes a text block of
/// its own, which AddressSanitizer maps afresh each time.
inline TFrequencyList& SmallFrequencyList() {
  static TFrequencyList list = [] {
    static const std::pair<const char*, std::int32_t> kRows[] = {
        {"?", 7},
        {"A", 1},
        {"a", 2},
        {"ab", -3},
        {"\xE4\xB8\xAD", 40},                           // 中
        {"\xE5\x9B\xBD", 2147483647},                   // 国
        {"\xE4\xBA\xBA\xE6\xB0\x91", -2147483647 - 1},  // 人民
    };
    TFrequencyList rows;
    for (const auto& [word, value] : kRows) rows.Add(word, value);
    return rows;
  }();
  return list;
}

/// Puts the small list into the empty FrequencyList.
inline void LoadSmallFrequencyList() { std::swap(FrequencyList, SmallFrequencyList()); }

/// Empties FrequencyList, as clear() does, but gives the small list back where it is in.
inline void ClearFrequencyList() {
  if (SmallFrequencyList().empty()) {
    std::swap(FrequencyList, SmallFrequencyList());
  } else {
    FrequencyList.clear();
  }
}

/// Puts every global of a run back as it is at program start, as the driver's end of run does;
/// the small frequency list goes back to where it is kept first.
inline void ResetGlobals() {
  ClearFrequencyList();
  main::ResetRun();
}

/// Whether bytes are well-formed UTF-8: shortest forms only, no surrogates, at most U+10FFFF.
inline bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto b0 = static_cast<unsigned char>(bytes[i]);
    std::size_t length;
    std::uint32_t cp;
    if (b0 < 0x80) {
      ++i;
      continue;
    } else if ((b0 & 0xE0) == 0xC0) {
      length = 2;
      cp = b0 & 0x1Fu;
    } else if ((b0 & 0xF0) == 0xE0) {
      length = 3;
      cp = b0 & 0x0Fu;
    } else if ((b0 & 0xF8) == 0xF0) {
      length = 4;
      cp = b0 & 0x07u;
    } else {
      return false;
    }
    if (i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      auto b = static_cast<unsigned char>(bytes[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b & 0x3Fu);
    }
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

/// The lines of a narrow text file as the text-file reader must give them: a line ends at LF,
/// every CR is left out of it (the one right before an LF and any other), and bytes after the
/// last LF, if there are any, make one more line.
inline std::vector<std::string> ReferenceLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string line;
  bool pending = false;  // bytes seen since the last LF
  for (char c : bytes) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
      pending = false;
      continue;
    }
    pending = true;
    if (c != '\r') line += c;
  }
  if (pending) lines.push_back(line);
  return lines;
}

/// UTF-16LE units of bytes; an odd last byte is dropped.
inline std::u16string UnitsOf(std::string_view bytes) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                   (static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return units;
}

inline std::string BytesOf(std::u16string_view units) {
  std::string bytes;
  for (char16_t u : units) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  return bytes;
}

/// Units of loosely decoded UTF-8, so that the fuzzer can write readable entry lines: each
/// well-formed character becomes its UTF-16 form and every other byte B the lone surrogate
/// U+DC00 + B, which also puts lone surrogates into the words.
inline std::u16string LooseUtf16(std::string_view bytes) {
  std::u16string units;
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto b0 = static_cast<unsigned char>(bytes[i]);
    std::size_t length = b0 < 0x80             ? 1
                         : (b0 & 0xE0) == 0xC0 ? 2
                         : (b0 & 0xF0) == 0xE0 ? 3
                         : (b0 & 0xF8) == 0xF0 ? 4
                                               : 0;
    if (length > 0 && i + length <= bytes.size() && IsValidUtf8(bytes.substr(i, length))) {
      std::uint32_t cp = length == 1 ? b0 : b0 & (0x7Fu >> length);
      for (std::size_t k = 1; k < length; ++k) {
        cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3Fu);
      }
      if (cp < 0x10000) {
        units += static_cast<char16_t>(cp);
      } else {
        units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      }
      i += length;
    } else {
      units += static_cast<char16_t>(0xDC00 + b0);
      ++i;
    }
  }
  return units;
}

}  // namespace tabulor::fuzz
