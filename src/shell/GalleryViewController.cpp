/*
 * Builds a demonstration screen with one or more of each toolkit control inside one vertically
 * scrolling page. viewDidLoad lays the sections out top to bottom with a running y that each
 * section advances, then sets the page's content size to the final y. The controller is also the
 * data source and delegate of the embedded table, and cellForRowAtIndexPath supplies its rows.
 * Picture names given at construction are laid out in a four-column grid, each with a caption.
 */
#include "shell/GalleryViewController.h"

// check-i18n: sample texts

#include "toolkit/ActivityIndicator.h"
#include "toolkit/Button.h"
#include "toolkit/ImageView.h"
#include "toolkit/Label.h"
#include "toolkit/Picker.h"
#include "toolkit/ScrollView.h"
#include "toolkit/Slider.h"
#include "toolkit/TableViewCell.h"
#include "toolkit/TextField.h"
#include "toolkit/TextView.h"

namespace kavro {

namespace {

// Used for section headings and the selectable button's title.
constexpr Color kAccent = Color::rgb255(23, 98, 173);

// Adds a bold 15-point label at y and moves y down 30: the 24-point height plus a 6-point gap.
Label* heading(View& parent, double& y, const std::string& text) {
  auto* label = parent.add<Label>(Rect(12, y, 296, 24));
  label->setText(text);
  label->setFont(Font::boldSystem(15));
  label->setTextColor(kAccent);
  y += 30;
  return label;
}

}  // namespace

GalleryViewController::GalleryViewController(Application& application,
                                             std::vector<std::string> pictureNames)
    : ViewController(application), pictureNames_(std::move(pictureNames)) {}

std::unique_ptr<TableViewCell> GalleryViewController::cellForRowAtIndexPath(TableView& table,
                                                                            IndexPath path) {
  // Reuses a cell with identifier "row" when the table has one; otherwise it makes a new one. Rows
  // are numbered from 1 in the text.
  std::unique_ptr<TableViewCell> cell = table.dequeueReusableCell("row");
  if (!cell) cell = std::make_unique<TableViewCell>("row");
  cell->textLabel()->setText("第 " + std::to_string(path.row + 1) + " 列 row");
  cell->textLabel()->setFont(Font::system(15));
  cell->setAccessory(TableViewCell::Accessory::DisclosureIndicator);
  return cell;
}

void GalleryViewController::viewDidLoad() {
  View* root = view();
  root->setBackgroundColor(Color::gray(0.95));
  auto* page = root->add<ScrollView>(Rect(0, 20, 320, 548));
  page->setName("galleryScrollView");
  page->setAlwaysBounceVertical(true);
  // y is the running top edge for the next control inside the page's content.
  double y = 12;

  auto* title = page->add<Label>(Rect(12, y, 296, 30));
  title->setText("Kavro gallery");
  title->setFont(Font::boldSystem(22));
  y += 40;

  heading(*page, y, "Label");
  for (auto [size, bold, alignment] :
       {std::tuple{12.0, false, TextAlignment::Left}, std::tuple{17.0, true, TextAlignment::Center},
        std::tuple{22.0, false, TextAlignment::Right}}) {
    // Each label is 1.5 times its font size tall with a 4-point gap after it; the 17-point label
    // is 25.5 tall and moves y by 29.5.
    auto* label = page->add<Label>(Rect(12, y, 296, size * 1.5));
    label->setText("期中考範圍 Midterm " + std::to_string(static_cast<int>(size)));
    label->setFont({size, bold});
    label->setAlignment(alignment);
    y += size * 1.5 + 4;
  }
  auto* wrapped = page->add<Label>(Rect(12, y, 296, 80));
  wrapped->setNumberOfLines(0);
  wrapped->setLineSpacing(4);
  wrapped->setFont(Font::system(14));
  wrapped->setText(
      "各位同學好，期中考的範圍是第一章到第五章。請記得帶計算機與學生證。Good luck on the exam!");
  // Sized before the page is on screen, so with the application's measurer.
  wrapped->setFrame(
      {wrapped->frame().origin, wrapped->sizeThatFits(wrapped->frame().size, textMeasurer())});
  // The fitted height, not the initial 80, decides how far y moves.
  y += wrapped->frame().height() + 12;

  heading(*page, y, "Button");
  auto* enabled = page->add<Button>(Rect(12, y, 140, 44));
  enabled->setTitle("登入");
  enabled->setBackgroundImage("imgInput");
  enabled->setName("galleryEnabledButton");
  auto* disabled = page->add<Button>(Rect(168, y, 140, 44));
  disabled->setTitle("登入");
  // Only the disabled state gets an image and a title colour, and setEnabled(false) makes them
  // apply.
  disabled->setBackgroundImage("imgInputG", ControlState::Disabled);
  disabled->setTitleColor(Color::gray(0.6), ControlState::Disabled);
  disabled->setEnabled(false);
  y += 52;
  auto* selected = page->add<Button>(Rect(12, y, 140, 36));
  selected->setTitle("未選");
  selected->setTitle("已選", ControlState::Selected);
  selected->setTitleColor(kAccent);
  selected->setBackgroundImage("imgOptionBtn");
  selected->setBackgroundImage("imgOptionBtnS", ControlState::Selected);
  // Tapping toggles the selected state, which switches both the title and the background image.
  selected->setAction("gallerySelectClicked:",
                      [selected] { selected->setSelected(!selected->isSelected()); });
  y += 48;

  heading(*page, y, "TextField / TextView");
  auto* field = page->add<TextField>(Rect(12, y, 296, 40));
  field->setBackgroundImage("imgBtn.png");
  field->setPlaceholder("請輸入帳號");
  field->setName("galleryTextField");
  y += 48;
  auto* secure = page->add<TextField>(Rect(12, y, 296, 40));
  secure->setBackgroundImage("imgBtnR.png");
  secure->setSecureTextEntry(true);
  secure->setText("secret");
  y += 48;
  auto* text = page->add<TextView>(Rect(12, y, 296, 80));
  text->setBackgroundColor(Color::white());
  text->setFont(Font::system(14));
  text->setText("可以編輯的文字 Editable text\n第二行 second line");
  text->setName("galleryTextView");
  y += 92;

  heading(*page, y, "Slider / Picker / ActivityIndicator");
  auto* slider = page->add<Slider>(Rect(12, y, 296, 30));
  slider->setMinimumValue(1);
  slider->setMaximumValue(10);
  slider->setValue(5);
  slider->setMinimumTrackImage("imgMedialineStart");
  slider->setMaximumTrackImage("imgMedialineEnd");
  slider->setThumbImage("imgMediabtn");
  slider->setName("gallerySlider");
  y += 40;
  auto* picker = page->add<Picker>(Rect(12, y, 200, 160));
  picker->setTitles(
      {"國立臺灣大學", "國立清華大學", "國立交通大學", "國立成功大學", "國立政治大學"});
  picker->selectRow(2, Animated::No);
  auto* spinner = page->add<ActivityIndicator>(ActivityIndicatorStyle::Gray, Point{264, y + 80});
  spinner->startAnimating();
  y += 172;

  heading(*page, y, "TableView");
  auto* table = page->add<TableView>(Rect(12, y, 296, 176));
  table->setDataSource(this);
  table->setDelegate(this);
  // A nonzero tag keeps this table from being taken as the automation's pull-to-refresh list,
  // which prefers the first shown scroll view tagged 0.
  table->setTag(1);
  table->setBackgroundColor(Color::white());
  table->reloadData();
  y += 188;

  heading(*page, y, "Pictures (" + std::to_string(pictureNames_.size()) + ")");
  constexpr double kCell = 76, kPicture = 56;
  for (std::size_t i = 0; i < pictureNames_.size(); ++i) {
    // For i = 5 this gives column 1 and row 1: x = 84 and top = y + 90. The 56-point picture is
    // inset 10 points on each side of its 76-point cell.
    double x = 8 + static_cast<double>(i % 4) * kCell;
    double top = y + static_cast<double>(i / 4) * (kCell + 14);
    auto* picture = page->add<ImageView>(Rect(x + (kCell - kPicture) / 2, top, kPicture, kPicture),
                                         pictureNames_[i]);
    picture->setContentMode(ContentMode::AspectFit);
    picture->setBorder(Color::gray(0.85), 0.5);
    auto* name = page->add<Label>(Rect(x, top + kPicture + 2, kCell, 22));
    name->setText(pictureNames_[i]);
    name->setFont(Font::system(8));
    name->setNumberOfLines(2);
    name->setAlignment(TextAlignment::Center);
  }
  // Rounds rows up: 5 pictures make 2 rows, or 180 points plus a 20-point margin. No pictures adds
  // only the margin.
  y += static_cast<double>((pictureNames_.size() + 3) / 4) * (kCell + 14) + 20;
  // The content height is the final y, so every section can be scrolled into view.
  page->setContentSize({320, y});
}

}  // namespace kavro
