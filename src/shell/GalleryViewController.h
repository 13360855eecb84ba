#pragma once

#include <string>
#include <vector>

#include "toolkit/TableView.h"
#include "toolkit/ViewController.h"

namespace kavro {

// One scrolling screen that shows every control and every named picture, so artwork
// and drawing can be checked by eye (kavro --gallery).
class GalleryViewController : public ViewController,
                              private TableViewDataSource,
                              private TableViewDelegate {
 public:
  GalleryViewController(Application& application, std::vector<std::string> pictureNames);
  const char* className() const override { return "GalleryViewController"; }

  void viewDidLoad() override;

 private:
  int numberOfRowsInSection(TableView&, int) override { return 30; }
  std::unique_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath path) override;

  std::vector<std::string> pictureNames_;
};

}  // namespace kavro
