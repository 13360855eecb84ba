#include "ui/ImageCache.h"

namespace kavro {

ImageCache::ImageCache(FileSystem& files, const ImageCodec& codec) : files_(files), codec_(codec) {}

std::string ImageCache::fileNameForUrl(std::string_view url) {
  std::size_t slash = url.rfind('/');
  return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

bool ImageCache::isSafeFileName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.size() > kMaxFileNameBytes) {
    return false;
  }
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

const std::string& ImageCache::directory() {
  if (!directory_) directory_ = files_.cachesDirectory() + "/" + kDirectoryName;
  return *directory_;
}

void ImageCache::loadIndex() {
  if (indexLoaded_) return;
  indexLoaded_ = true;
  // A directory that does not exist yet lists as nothing: no name is cached.
  if (auto names = files_.list(directory())) {
    names_.reserve(names->size());
    for (auto& name : *names) names_.insert(std::move(name));
  }
}

std::size_t ImageCache::size() {
  loadIndex();
  return names_.size();
}

bool ImageCache::contains(const std::string& fileName) {
  if (!isSafeFileName(fileName)) return false;
  loadIndex();
  return names_.count(fileName) != 0;
}

ImagePtr ImageCache::load(const std::string& fileName) {
  if (!contains(fileName)) return nullptr;
  std::optional<std::string> bytes = files_.read(directory() + "/" + fileName);
  if (!bytes) return nullptr;
  return decode(*bytes);
}

bool ImageCache::save(const std::string& fileName, const ImagePtr& image) {
  if (!image || image->isEmpty() || !isSafeFileName(fileName)) return false;
  std::optional<std::string> png = codec_.encodePng(*image);
  if (!png) return false;
  // A directory that cannot be made shows as a failed write below; the picture is then
  // fetched again the next time it is asked for.
  files_.createDirectory(directory());
  if (!files_.write(directory() + "/" + fileName, *png)) return false;
  loadIndex();
  names_.insert(fileName);
  return true;
}

ImagePtr ImageCache::decode(std::string_view bytes) const {
  return codec_.decode(bytes, kMaxPixels);
}

}  // namespace kavro
