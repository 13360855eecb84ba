#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kavro::server {

// The files the service serves under /public/: generated pictures and sounds, uploaded
// avatars and forum attachments. A file is named in the database by its path under the
// service ("/public/avatars/1001-3fa2.png"); this class maps such a path to the file in
// the media directory and refuses anything that would leave it.
class MediaFiles {
 public:
  static constexpr std::string_view kPrefix = "/public/";

  explicit MediaFiles(std::filesystem::path directory) : directory_(std::move(directory)) {}

  const std::filesystem::path& directory() const { return directory_; }

  // The file behind a public path, or nothing for a path that is not under /public/ or
  // has an empty, "." or ".." part.
  std::optional<std::filesystem::path> fileFor(std::string_view publicPath) const;
  // Writes the bytes to the file behind the path (creating directories), through a
  // temporary file renamed over it, so a reader never sees half a picture.
  bool write(std::string_view publicPath, std::string_view bytes) const;
  // Removes the file behind the path, if there is one.
  void remove(std::string_view publicPath) const;
  bool exists(std::string_view publicPath) const;

 private:
  std::filesystem::path directory_;
};

}  // namespace kavro::server
