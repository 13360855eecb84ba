/*
 * Value types for layout and hit testing in points. Rect stores only an origin and a size, and
 * each edge, centre and test is derived from those two fields.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace kavro {

// Geometry in points, with x growing to the right and y downwards.
struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
  Point operator+(Point o) const { return {x + o.x, y + o.y}; }
  Point operator-(Point o) const { return {x - o.x, y - o.y}; }
};

struct Size {
  double width = 0;
  double height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  Point origin;
  Size size;

  Rect() = default;
  Rect(Point o, Size s) : origin(o), size(s) {}
  Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}

  double x() const { return origin.x; }
  double y() const { return origin.y; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  double minX() const { return origin.x; }
  double minY() const { return origin.y; }
  double maxX() const { return origin.x + size.width; }
  double maxY() const { return origin.y + size.height; }
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  Point center() const { return {midX(), midY()}; }
  // A zero or negative width or height counts as empty, so insetting by more than half the size
  // yields an empty rect.
  bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

  // A point on the right or bottom edge is outside, as on the phone.
  bool contains(Point p) const {
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
  }
  // Empty rects never intersect. Edges that only touch do not count either: (0,0,10,10) and
  // (10,0,5,5) fail, since 10 < 10 is false.
  bool intersects(const Rect& o) const {
    return !isEmpty() && !o.isEmpty() && minX() < o.maxX() && o.minX() < maxX() &&
           minY() < o.maxY() && o.minY() < maxY();
  }
  Rect offsetBy(double dx, double dy) const {
    return {origin.x + dx, origin.y + dy, size.width, size.height};
  }
  // Moves each side inward, so the centre stays put: (0,0,10,10) inset by 2 and 3 becomes
  // (2,3,6,4). Negative insets grow the rect.
  Rect insetBy(double dx, double dy) const {
    return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
  }

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace kavro
