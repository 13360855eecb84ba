/*
 * Maps public paths to files under the media directory and writes, removes and checks those files;
 * each method goes through fileFor, so a refused path is never touched on disk.
 */
#include "server/MediaFiles.h"

#include <fstream>
#include <system_error>

#include "server/Secrets.h"

namespace kavro::server {

std::optional<std::filesystem::path> MediaFiles::fileFor(std::string_view publicPath) const {
  if (!publicPath.starts_with(kPrefix)) return std::nullopt;
  std::string_view rest = publicPath.substr(kPrefix.size());
  std::filesystem::path file = directory_;
  while (true) {
    // Each '/'-separated part is checked alone: "/public/avatars/a.png" becomes
    // directory/avatars/a.png, while "/public/", "/public/a//b" or a trailing slash produce an
    // empty part and are refused, as is any part holding a backslash or NUL.
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string_view::npos ||
        part.find('\0') != std::string_view::npos) {
      return std::nullopt;
    }
    file /= std::string(part);
    if (slash == std::string_view::npos) return file;
    rest = rest.substr(slash + 1);
  }
}

bool MediaFiles::write(std::string_view publicPath, std::string_view bytes) const {
  auto file = fileFor(publicPath);
  if (!file) return false;
  std::error_code error;
  std::filesystem::create_directories(file->parent_path(), error);
  if (error) return false;
  std::filesystem::path temporary = *file;
  // The temporary sits next to the target with a random suffix, so concurrent writers do not share
  // it and the rename stays within one directory.
  temporary += ".tmp-" + Secrets::randomHex(4);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed write, and below a failed rename, removes the temporary and leaves any earlier file
    // in place.
    if (!out.good()) {
      std::filesystem::remove(temporary, error);
      return false;
    }
  }
  std::filesystem::rename(temporary, *file, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

void MediaFiles::remove(std::string_view publicPath) const {
  if (auto file = fileFor(publicPath)) {
    std::error_code error;
    std::filesystem::remove(*file, error);
  }
}

bool MediaFiles::exists(std::string_view publicPath) const {
  auto file = fileFor(publicPath);
  std::error_code error;
  // False for an unmappable path, a missing file or a directory.
  return file && std::filesystem::is_regular_file(*file, error);
}

}  // namespace kavro::server
