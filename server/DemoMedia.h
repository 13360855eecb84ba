#pragma once

#include <string_view>

#include "server/MediaFiles.h"

namespace kavro::server {

// The pictures, sounds and files of the demo classroom, drawn and synthesised here (no
// downloads): the default avatar, question and option pictures, a bar chart, two
// sounds, the four feedback icons, avatars of the demo classmates and two forum
// attachments. Their paths are the ones the demo data refers to.
class DemoMedia {
 public:
  static constexpr std::string_view kDefaultAvatar = "/public/app/default.png";
  static constexpr std::string_view kShapes = "/public/media/shapes.png";
  static constexpr std::string_view kCircle = "/public/media/circle.png";
  static constexpr std::string_view kSquare = "/public/media/square.png";
  static constexpr std::string_view kTriangle = "/public/media/triangle.png";
  static constexpr std::string_view kChart = "/public/media/chart.png";
  static constexpr std::string_view kTone = "/public/media/tone.wav";
  static constexpr std::string_view kChime = "/public/media/chime.wav";
  static constexpr std::string_view kGotIt = "/public/chartlets/got-it.png";
  static constexpr std::string_view kHard = "/public/chartlets/hard.png";
  static constexpr std::string_view kTooFast = "/public/chartlets/too-fast.png";
  static constexpr std::string_view kFun = "/public/chartlets/fun.png";
  static constexpr std::string_view kSyllabus = "/public/files/syllabus.txt";
  static constexpr std::string_view kDiagram = "/public/files/diagram.png";
  // Avatars of demo people, numbered from 1.
  static constexpr int kPeopleAvatars = 5;
  static std::string personAvatar(int number);

  // Writes every file that is missing (all of them when `overwrite`); false when a file
  // could not be written.
  static bool write(const MediaFiles& media, bool overwrite);
};

}  // namespace kavro::server
