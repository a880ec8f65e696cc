#include "runtime/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace tabulor::runtime {
namespace {

bool IsClosed(int descriptor) { return ::fcntl(descriptor, F_GETFD) < 0 && errno == EBADF; }

// The lowest free descriptor may be a closed standard output, which must stay closed: the
// null device is moved onto the one wanted.
void OpenNullOn(int descriptor) {
  int null_device = ::open("/dev/null", O_RDWR);
  if (null_device < 0 || null_device == descriptor) return;
  ::dup2(null_device, descriptor);
  ::close(null_device);
}

}  // namespace

void FillClosedStandardDescriptors(bool including_output) {
  for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (descriptor == STDOUT_FILENO && !including_output) continue;
    if (IsClosed(descriptor)) OpenNullOn(descriptor);
  }
}

}  // namespace tabulor::runtime
