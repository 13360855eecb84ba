#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/FileSystem.h"
#include "platform/Image.h"
#include "platform/ImageCodec.h"

namespace kavro {

// The picture cache shared by every screen that shows pictures the service names by URL:
// the directory "imageCaches" in the caches directory, one PNG file per picture, named
// after the last "/"-part of the picture's URL exactly as the service sent it (a query
// part stays in the name). Two URLs ending in the same part share one file. Nothing is
// ever removed.
//
// The names of the cached files are listed once, on the first look-up, and the index is
// kept up to date by every save, so a look-up costs the same whatever the cache holds.
// The cache assumes it is the only writer of its directory while the program runs.
//
// A name that could leave the directory or land on it (empty, ".", "..", one holding a
// "/" or a NUL, or longer than a file name may be) is never read or written: such a
// picture is shown but not cached.
//
// One object for the whole program, made by the composition root (or a test) and handed
// to the screens through their ScreenContext; it outlives every screen. Main loop only.
class ImageCache {
 public:
  static constexpr const char* kDirectoryName = "imageCaches";
  // The longest file name the file systems we run on accept, in bytes.
  static constexpr std::size_t kMaxFileNameBytes = 255;
  // Pictures beyond this many pixels (40 megapixels) are not decoded.
  static constexpr long long kMaxPixels = 40'000'000;

  ImageCache(FileSystem& files, const ImageCodec& codec);

  // The text after the last "/" of `url`, unchanged (the whole text when it holds none).
  static std::string fileNameForUrl(std::string_view url);
  // True for a name that stays inside the cache directory and names a file in it.
  static bool isSafeFileName(std::string_view name);

  // The cache directory's path ("<caches>/imageCaches").
  const std::string& directory();

  // checkFileExistsinCache: whether a file of exactly this name is in the cache (false
  // when the directory does not exist or the name is unsafe).
  bool contains(const std::string& fileName);
  // getImagefromDocuments: the picture decoded from that cache file; nothing when the
  // file is missing, unreadable or not a picture.
  ImagePtr load(const std::string& fileName);
  // saveImagetoDocuments: writes the picture's PNG encoding under that name, atomically,
  // making the directory first when missing. Nothing is written for no picture, an unsafe
  // name, or a picture that does not encode; returns whether the file was written.
  bool save(const std::string& fileName, const ImagePtr& image);

  // Decodes downloaded bytes (PNG, JPEG or GIF) within kMaxPixels.
  ImagePtr decode(std::string_view bytes) const;

  // How many names the index holds (lists the directory if not yet done).
  std::size_t size();

 private:
  void loadIndex();

  FileSystem& files_;
  const ImageCodec& codec_;
  std::optional<std::string> directory_;
  bool indexLoaded_ = false;
  std::unordered_set<std::string> names_;
};

}  // namespace kavro
