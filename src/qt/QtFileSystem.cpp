/*
 * Maps the platform's file operations onto Qt's QDir, QFileInfo, QFile and QSaveFile, converting
 * std::string paths to QString on the way in. Every method that takes a path refuses an empty one,
 * and failures come back as false or std::nullopt.
 */
#include "qt/QtFileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <utility>

namespace kavro {

namespace {

QString qtPath(const std::string& path) {
  return QString::fromStdString(path);
}

}  // namespace

QtFileSystem::QtFileSystem(std::string cachesDirectory)
    : cachesOverride_(std::move(cachesDirectory)) {}

std::string QtFileSystem::cachesDirectory() {
  QString directory = cachesOverride_.empty()
                          ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                          : qtPath(cachesOverride_);
  // mkpath also succeeds when the directory already exists, so running it on every call is
  // harmless. Its result is not checked, so the path is returned even when it could not be made.
  QDir().mkpath(directory);
  return directory.toStdString();
}

bool QtFileSystem::createDirectory(const std::string& path) {
  return !path.empty() && QDir().mkpath(qtPath(path));
}

std::optional<std::vector<std::string>> QtFileSystem::list(const std::string& directory) {
  QDir dir(qtPath(directory));
  // An empty path, a missing directory or an unreadable one gives nullopt. A readable empty
  // directory gives an empty vector, so callers can tell the two cases apart.
  if (directory.empty() || !dir.exists() || !QFileInfo(dir.path()).isReadable()) {
    return std::nullopt;
  }
  std::vector<std::string> names;
  const QStringList entries = dir.entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& entry : entries) names.push_back(entry.toStdString());
  return names;
}

std::optional<std::string> QtFileSystem::read(const std::string& path) {
  QFileInfo info(qtPath(path));
  // QFileInfo::isFile() is false for FIFOs, sockets and devices, which could block or
  // never end.
  if (path.empty() || !info.isFile() || info.size() > kMaxReadSize) return std::nullopt;
  QFile file(info.filePath());
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // Reading one byte past the limit catches a file that grew after the size check above. Such a
  // file fills the buffer to kMaxReadSize + 1 bytes and is refused.
  QByteArray content = file.read(kMaxReadSize + 1);
  if (content.size() > kMaxReadSize || file.error() != QFileDevice::NoError) return std::nullopt;
  return content.toStdString();
}

bool QtFileSystem::write(const std::string& path, const std::string& content) {
  if (path.empty()) return false;
  QSaveFile file(qtPath(path));
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(content.data(), static_cast<qint64>(content.size())) !=
      static_cast<qint64>(content.size())) {
    file.cancelWriting();
    file.commit();  // discards the temporary file
    return false;
  }
  return file.commit();
}

bool QtFileSystem::exists(const std::string& path) {
  return !path.empty() && QFileInfo::exists(qtPath(path));
}

}  // namespace kavro
