#pragma once

#include <QPointer>

#include <functional>
#include <string>

#include "platform/ImageCodec.h"
#include "platform/ImagePicker.h"
#include "platform/MainLoop.h"

class QFileDialog;
class QWidget;

namespace kavro {

// The photo library of a desktop: a file dialog on the pictures folder. It is not modal
// (the window keeps painting behind it); the chosen file is read and decoded (at most
// kMaxFileSize bytes and kMaxPixels pixels) and the picture, or nullptr when the student
// cancels or chose something that is not a picture, is told on the main loop. There is
// no camera.
//
// One dialog at a time: asking again while one is open cancels the first (its caller is
// told nullptr).
class QtImagePicker : public ImagePicker {
 public:
  static constexpr long long kMaxPixels = 48'000'000;
  static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

  // `parent` is the window the dialog belongs to; an empty `directory` means the
  // pictures folder (QStandardPaths::PicturesLocation, or the home folder without one).
  // The loop and the codec must outlive the picker.
  QtImagePicker(MainLoop& loop, const ImageCodec& codec, QWidget* parent = nullptr,
                std::string directory = {});
  ~QtImagePicker() override;

  bool isSourceAvailable(ImageSource source) const override;
  void pickImage(ImageSource source, std::function<void(ImagePtr)> done) override;

  // The dialog while it is open, else nullptr.
  QFileDialog* dialog() const { return dialog_; }

 private:
  void finish(const QString& chosenFile);

  MainLoop& loop_;
  const ImageCodec& codec_;
  QWidget* parent_;
  std::string directory_;
  QPointer<QFileDialog> dialog_;
  std::function<void(ImagePtr)> done_;
};

}  // namespace kavro
