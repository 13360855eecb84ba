/*
 * Generates the demo pictures, sounds and syllabus and stores them through MediaFiles. Pictures
 * are drawn as PNGs on a Canvas, and tones are synthesized from sine notes into a WAV file. write
 * pairs each media path with a generator and appends one avatar per person numbered 1 to
 * kPeopleAvatars. A generator runs only when its file is actually written.
 */
#include "server/DemoMedia.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "server/Canvas.h"

namespace kavro::server {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{229, 57, 53, 255};
constexpr Rgba kBlue{30, 136, 229, 255};
constexpr Rgba kGreen{67, 160, 71, 255};
constexpr Rgba kOrange{251, 140, 0, 255};
constexpr Rgba kInk{55, 71, 79, 255};

std::string defaultAvatar() {
  Canvas canvas(128, 128, Rgba{222, 226, 232, 255});
  Rgba figure{150, 160, 172, 255};
  canvas.fillCircle(64, 50, 24, figure);
  // The body circle is centred at y 130 with radius 46, so it reaches y 176 on a 128-high canvas
  // and only its upper part sits inside the picture.
  canvas.fillCircle(64, 130, 46, figure);
  return canvas.png();
}

std::string personAvatarPicture(int number) {
  static const Rgba kBackgrounds[] = {{255, 205, 210, 255},
                                      {200, 230, 201, 255},
                                      {187, 222, 251, 255},
                                      {255, 236, 179, 255},
                                      {225, 190, 231, 255}};
  static const Rgba kFigures[] = {kRed, kGreen, kBlue, kOrange, Rgba{142, 36, 170, 255}};
  // The number is taken as 1-based and cycles through five colour pairs, e.g. number 7 gives
  // (7-1)%5 = 1, a green figure on a light green background.
  int i = (number - 1) % 5;
  Canvas canvas(128, 128, kBackgrounds[i]);
  canvas.fillCircle(64, 52, 26, kFigures[i]);
  canvas.fillCircle(64, 134, 48, kFigures[i]);
  canvas.fillCircle(55, 48, 4, kWhite);
  canvas.fillCircle(73, 48, 4, kWhite);
  // Same half-ring call that face() uses for its smile.
  canvas.fillRing(64, 56, 9, 12, kWhite, true);
  return canvas.png();
}

std::string shapes() {
  Canvas canvas(480, 300, kWhite);
  canvas.fillCircle(100, 150, 70, kRed);
  canvas.fillRect(175, 80, 140, 140, kBlue);
  canvas.fillTriangle(405, 78, 472, 222, 338, 222, kGreen);
  return canvas.png();
}

std::string option(int kind) {
  Canvas canvas(200, 200, Rgba{245, 245, 245, 255});
  if (kind == 0) canvas.fillCircle(100, 100, 70, kRed);
  if (kind == 1) canvas.fillRect(35, 35, 130, 130, kBlue);
  if (kind == 2) canvas.fillTriangle(100, 28, 172, 168, 28, 168, kGreen);
  return canvas.png();
}

std::string chart() {
  Canvas canvas(480, 300, kWhite);
  canvas.line(40, 20, 40, 270, 3, kInk);
  canvas.line(40, 270, 460, 270, 3, kInk);
  const double heights[] = {120, 200, 80, 160};
  const Rgba colors[] = {kBlue, kRed, kGreen, kOrange};
  for (int i = 0; i < 4; ++i) {
    // Bars stand on the axis at y 270 and rise by their height, e.g. the first spans y 150 to 270
    // and x 70 to 130.
    canvas.fillRect(70 + i * 100, 270 - heights[i], 60, heights[i], colors[i]);
  }
  return canvas.png();
}

std::string face(Rgba color, int mouth) {
  // Fully transparent background, so only the coloured disc is visible.
  Canvas canvas(160, 160, Rgba{0, 0, 0, 0});
  canvas.fillCircle(80, 80, 72, color);
  canvas.fillCircle(56, 62, 9, kWhite);
  canvas.fillCircle(104, 62, 9, kWhite);
  switch (mouth) {
    case 0:  // a smile
      canvas.fillRing(80, 86, 28, 36, kWhite, true);
      break;
    case 1:  // a frown
      canvas.fillRing(80, 124, 20, 27, kWhite, false, true);
      break;
    case 2:  // an open mouth
      canvas.fillCircle(80, 112, 16, kWhite);
      break;
    default:  // a wide laugh
      canvas.fillRing(80, 92, 0, 36, kWhite, true);
      break;
  }
  return canvas.png();
}

std::string diagram() {
  Canvas canvas(360, 200, kWhite);
  canvas.fillRect(20, 70, 90, 60, kBlue);
  canvas.fillRect(250, 70, 90, 60, kGreen);
  canvas.line(110, 100, 240, 100, 6, kInk);
  canvas.fillTriangle(250, 100, 232, 88, 232, 112, kInk);
  return canvas.png();
}

// Sine notes, each with a short attack and an exponential decay.
std::string sound(const std::vector<std::pair<double, double>>& notes, double decay) {
  // Mono 16-bit samples at 22050 per second.
  constexpr int kRate = 22050;
  std::vector<std::int16_t> samples;
  for (const auto& [frequency, seconds] : notes) {
    // A 0.5 s note gives 11025 samples.
    int count = static_cast<int>(seconds * kRate);
    for (int n = 0; n < count; ++n) {
      double t = static_cast<double>(n) / kRate;
      // t restarts at zero for each note, so every note ramps up linearly over its first 10 ms and
      // then decays by exp(-decay·t).
      double envelope = std::min(1.0, t / 0.01) * std::exp(-decay * t);
      // Brings the note to zero over its last 20 ms so consecutive notes join without a jump.
      double fadeOut = std::min(1.0, (seconds - t) / 0.02);
      // A peak of 0.45 keeps value within ±1, so scaling by 32767 stays inside the int16 range.
      double value = 0.45 * envelope * fadeOut * std::sin(2 * kPi * frequency * t);
      samples.push_back(static_cast<std::int16_t>(std::lround(value * 32767)));
    }
  }
  return wavFile(samples, kRate);
}

std::string syllabus() {
  return "互動式程式設計 課程大綱\n"
         "\n"
         "第 1 週  課程介紹與開發環境\n"
         "第 2 週  變數、型別與運算式\n"
         "第 3 週  條件與迴圈\n"
         "第 4 週  函式與遞迴\n"
         "第 5 週  陣列與字串\n"
         "第 6 週  期中專題分組\n"
         "\n"
         "評分：課堂互動 20%、作業 30%、期中 20%、期末專題 30%\n";
}

}  // namespace

// Returns only the path, which is also the key write() stores the matching picture under.
std::string DemoMedia::personAvatar(int number) {
  return "/public/people/person-" + std::to_string(number) + ".png";
}

bool DemoMedia::write(const MediaFiles& media, bool overwrite) {
  // Generators are kept as callables so no picture or sound is built for a file that is skipped.
  std::vector<std::pair<std::string, std::function<std::string()>>> files = {
      {std::string(kDefaultAvatar), defaultAvatar},
      {std::string(kShapes), shapes},
      {std::string(kCircle), [] { return option(0); }},
      {std::string(kSquare), [] { return option(1); }},
      {std::string(kTriangle), [] { return option(2); }},
      {std::string(kChart), chart},
      {std::string(kTone),
       [] {
         return sound({{440.0, 2.0}}, 0.4);
       }},
      {std::string(kChime),
       [] {
         // Four rising notes last 2.7 s in total and use a faster decay than the single tone.
         return sound({{523.25, 0.5}, {659.25, 0.5}, {783.99, 0.5}, {1046.5, 1.2}}, 2.5);
       }},
      {std::string(kGotIt), [] { return face(kGreen, 0); }},
      {std::string(kHard), [] { return face(kOrange, 1); }},
      {std::string(kTooFast), [] { return face(kRed, 2); }},
      {std::string(kFun), [] { return face(kBlue, 3); }},
      {std::string(kSyllabus), syllabus},
      {std::string(kDiagram), diagram},
  };
  for (int i = 1; i <= kPeopleAvatars; ++i) {
    files.emplace_back(personAvatar(i), [i] { return personAvatarPicture(i); });
  }
  bool ok = true;
  for (const auto& [path, make] : files) {
    // Without overwrite, an existing file is left alone and its generator never runs.
    if (!overwrite && media.exists(path)) continue;
    // The write comes before && ok, so one failed write does not skip later files; the result is
    // false if any write failed.
    ok = media.write(path, make()) && ok;
  }
  return ok;
}

}  // namespace kavro::server
