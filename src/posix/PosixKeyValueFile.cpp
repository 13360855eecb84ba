#include "posix/PosixKeyValueFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string_view>
#include <utility>

namespace kavro {

namespace {

constexpr mode_t kFileMode = 0600;
constexpr mode_t kDirectoryMode = 0700;
constexpr std::string_view kTemporaryInfix = ".tmp.";
constexpr std::string_view kTemporarySuffix = "XXXXXX";
// A temporary file this old belongs to a replace that will never finish.
constexpr time_t kLeftoverAge = 60;

void report(const std::string& path, std::string_view what, int error) {
  std::cerr << "kavro: " << path << ": " << what << ": " << std::strerror(error) << "\n";
}

// Closes a descriptor once, when it goes out of scope, unless it was closed by hand.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now; returns 0 or the errno of the failure.
  int close() {
    int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// Creates each missing directory of `directory` with mode 0700; existing ones are left
// as they are. Returns 0 or the errno of the first failure.
int makeDirectories(const std::string& directory) {
  struct stat status;
  if (::stat(directory.c_str(), &status) == 0) return 0;
  for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
    std::string prefix = directory.substr(0, slash);
    if (::mkdir(prefix.c_str(), kDirectoryMode) != 0 && errno != EEXIST) return errno;
    if (slash == std::string::npos) return 0;
  }
}

int writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int syncFile(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace

PosixKeyValueFile::PosixKeyValueFile(std::string path) : path_(std::move(path)) {
  std::size_t slash = path_.rfind('/');
  if (slash == std::string::npos) {
    directory_ = ".";
    name_ = path_;
  } else {
    directory_ = slash == 0 ? "/" : path_.substr(0, slash);
    name_ = path_.substr(slash + 1);
  }
}

std::optional<std::string> PosixKeyValueFile::read() {
  // Non-blocking, so that a FIFO put in the file's place cannot stall the start-up;
  // anything but a regular file is refused below.
  int raw = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (raw < 0) {
    if (errno != ENOENT) report(path_, "cannot open", errno);
    return std::nullopt;
  }
  FileDescriptor fd(raw);
  struct stat status;
  if (::fstat(fd.get(), &status) != 0) {
    report(path_, "cannot read its status", errno);
    return std::nullopt;
  }
  if (!S_ISREG(status.st_mode)) {
    std::cerr << "kavro: " << path_ << ": not a regular file\n";
    return std::nullopt;
  }
  if (static_cast<std::size_t>(status.st_size) > kMaxSize) {
    std::cerr << "kavro: " << path_ << ": larger than " << kMaxSize << " bytes, not read\n";
    return std::nullopt;
  }
  if ((status.st_mode & 077) != 0 && ::fchmod(fd.get(), status.st_mode & 0700) != 0) {
    report(path_, "cannot make it private to its owner", errno);
  }
  std::string content;
  char buffer[16384];
  for (;;) {
    ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      report(path_, "cannot read", errno);
      return std::nullopt;
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
    if (content.size() > kMaxSize) {
      std::cerr << "kavro: " << path_ << ": larger than " << kMaxSize << " bytes, not read\n";
      return std::nullopt;
    }
  }
  return content;
}

bool PosixKeyValueFile::replace(const std::string& content) {
  if (int error = makeDirectories(directory_); error != 0) {
    report(directory_, "cannot create the directory", error);
    return false;
  }
  std::string prefix = "." + name_ + std::string(kTemporaryInfix);
  std::string temporary = directory_ + "/" + prefix + std::string(kTemporarySuffix);
  int raw = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (raw < 0) {
    report(temporary, "cannot create a temporary file", errno);
    return false;
  }
  FileDescriptor fd(raw);
  auto fail = [&](std::string_view what, int error) {
    report(temporary, what, error);
    ::unlink(temporary.c_str());
    return false;
  };
  // mkstemp already creates the file with mode 0600 on current systems; older ones
  // honoured the umask instead.
  if (::fchmod(fd.get(), kFileMode) != 0) return fail("cannot set the mode", errno);
  if (int error = writeAll(fd.get(), content); error != 0) return fail("cannot write", error);
  if (int error = syncFile(fd.get()); error != 0) return fail("cannot flush", error);
  if (int error = fd.close(); error != 0) return fail("cannot close", error);
  if (::rename(temporary.c_str(), path_.c_str()) != 0) {
    int error = errno;
    return fail("cannot rename over " + path_, error);
  }

  // The new content is in place. Remove temporary files of replaces that never
  // finished (old enough not to belong to a replace running right now), then flush the
  // directory so that the rename and the removals last.
  if (DIR* directory = ::opendir(directory_.c_str())) {
    time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(directory)) {
      std::string_view entryName = entry->d_name;
      if (entryName.size() != prefix.size() + kTemporarySuffix.size() ||
          !entryName.starts_with(prefix)) {
        continue;
      }
      struct stat leftover;
      if (::fstatat(::dirfd(directory), entry->d_name, &leftover, AT_SYMLINK_NOFOLLOW) == 0 &&
          now - leftover.st_mtime >= kLeftoverAge) {
        ::unlinkat(::dirfd(directory), entry->d_name, 0);
      }
    }
    ::closedir(directory);
  }
  int rawDirectory = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (rawDirectory < 0) {
    report(directory_, "cannot open the directory to flush it", errno);
    return true;
  }
  FileDescriptor directoryFd(rawDirectory);
  if (int error = syncFile(directoryFd.get()); error != 0) {
    report(directory_, "cannot flush the directory", error);
  }
  return true;
}

}  // namespace kavro
