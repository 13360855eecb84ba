/*
 * Shows a QFileDialog for the photo library and hands the chosen file, read and decoded through
 * the codec, to the caller on the main loop. pickImage() keeps the callback in done_ and the
 * dialog in a QPointer. The dialog's finished() calls finish(), which takes the callback out, so
 * each callback runs at most once and only from a posted task.
 */
#include "qt/QtImagePicker.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace kavro {

namespace {

QString picturesFolder() {
  QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return !pictures.isEmpty() && QDir(pictures).exists() ? pictures : QDir::homePath();
}

}  // namespace

QtImagePicker::QtImagePicker(MainLoop& loop, const ImageCodec& codec, QWidget* parent,
                             std::string directory)
    : loop_(loop), codec_(codec), parent_(parent), directory_(std::move(directory)) {}

QtImagePicker::~QtImagePicker() {
  // The caller of an open dialog hears nothing more.
  done_ = nullptr;
  // The QPointer is null once the dialog has deleted itself on close, and deleting null does
  // nothing.
  delete dialog_.data();
}

bool QtImagePicker::isSourceAvailable(ImageSource source) const {
  return source == ImageSource::PhotoLibrary;
}

void QtImagePicker::pickImage(ImageSource source, std::function<void(ImagePtr)> done) {
  // This runs before done_ is replaced, so the earlier caller's callback is the one finish() tells
  // nullptr.
  if (dialog_) dialog_->reject();  // tells the earlier caller nullptr
  if (!isSourceAvailable(source)) {
    if (done) loop_.post([done = std::move(done)] { done(nullptr); });
    return;
  }
  done_ = std::move(done);
  QString directory = directory_.empty() ? picturesFolder() : QString::fromStdString(directory_);
  // Qt's own title; the filter names the patterns alone, so there is no text to translate.
  auto* dialog =
      new QFileDialog(parent_, QString(), directory, QStringLiteral("*.png *.jpg *.jpeg *.gif"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog_ = dialog;
  // Exactly one of the two ends the choice: finished() comes after fileSelected().
  auto chosen = std::make_shared<QString>();
  QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                   [chosen](const QString& file) { *chosen = file; });
  QObject::connect(dialog, &QFileDialog::finished, dialog, [this, chosen](int result) {
    finish(result == QDialog::Accepted ? *chosen : QString());
  });
  dialog->open();
}

void QtImagePicker::finish(const QString& chosenFile) {
  auto done = std::move(done_);
  done_ = nullptr;
  if (!done) return;
  ImagePtr image;
  if (!chosenFile.isEmpty()) {
    QFile file(chosenFile);
    // A file that grows after the size check is still read only up to kMaxFileSize bytes.
    // Something that is not a picture, or has more than kMaxPixels pixels, decodes to nullptr.
    if (QFileInfo(chosenFile).isFile() && file.size() <= kMaxFileSize &&
        file.open(QIODevice::ReadOnly)) {
      QByteArray bytes = file.read(kMaxFileSize);
      image = codec_.decode(std::string_view(bytes.constData(), bytes.size()), kMaxPixels);
    }
  }
  loop_.post([done = std::move(done), image = std::move(image)] { done(image); });
}

}  // namespace kavro
