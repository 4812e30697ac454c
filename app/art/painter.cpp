/*
 * Turns a recipe image into RGBA bytes, and such bytes into a PNG. Painter::Paint fills a
 * premultiplied float buffer with the background, then Draw walks the shapes in list order and
 * recurses through groups with an accumulated transform, opacity and shadow. For a leaf shape,
 * Build flattens the geometry into Figures in image pixels, Coverage rasterises them into a Mask,
 * and Composite blends a Sampler's colour through that mask into the buffer. Shadow, outline and
 * fill go down in that order, each over the one before. Buffer, image size and loaded fonts live
 * in Painter::Impl, so one Painter can work on only one image at a time.
 */
#include "app/art/painter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace art {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Starts inverted, so the first Add sets all four sides and a box without points reports Empty. A
// single point or a flat line isn't Empty, because the tests are strict.
struct Box {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  void Add(Vec2 p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  bool Empty() const { return x1 < x0 || y1 < y0; }
};

enum class Rule { NonZero, EvenOdd };

using Contour = std::vector<Vec2>;

// Closed contours and how their overlaps fill.
struct Figure {
  std::vector<Contour> contours{};
  Rule rule = Rule::NonZero;
  Box box{};
  // Keeps `box` in step with the contours. Coverage sizes its mask from the box, so a contour
  // pushed in without this call could be cut off.
  void Add(Contour c) {
    for (Vec2 p : c) box.Add(p);
    contours.push_back(std::move(c));
  }
};

// Shoelace sum; the modulo joins the last point back to the first. With y pointing down, a contour
// running clockwise on screen is positive: (0,0), (1,0), (1,1), (0,1) gives 1.
float SignedArea(const Contour& c) {
  float a = 0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const Vec2 p = c[i], q = c[(i + 1) % c.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a * 0.5f;
}

// Pieces of a union all turn the same way, so that their overlaps don't cancel.
void AddUnionPiece(Figure& f, Contour c) {
  if (SignedArea(c) < 0) std::reverse(c.begin(), c.end());
  f.Add(std::move(c));
}

int ArcSegments(float radius, float sweep_degrees) {
  // Chords within a tenth of a pixel of the arc.
  const float r = std::max(radius, 0.5f);
  // A chord spanning an angle s strays r * (1 - cos(s / 2)) from its arc; solving that for 0.1
  // gives the step. For r = 100, acos(0.999) is about 0.0447, so the step is about 0.0894 and a
  // full circle takes 71 segments. A 90 degree arc of it then takes 18.
  const float step = 2.0f * std::acos(std::max(-1.0f, 1.0f - 0.1f / r));
  // The lower bound keeps tiny circles round, the upper one limits the points of huge ones.
  const int full = std::clamp(static_cast<int>(std::ceil(2 * kPi / step)), 12, 2048);
  return std::max(2, static_cast<int>(std::ceil(full * std::abs(sweep_degrees) / 360.0f)));
}

Contour EllipseContour(Vec2 c, float rx, float ry) {
  const int n = ArcSegments(std::max(rx, ry), 360);
  Contour out;
  out.reserve(n);
  for (int i = 0; i < n; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    out.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
  }
  return out;
}

// Points of an arc, angles in degrees clockwise from up (screen y down).
void AppendArc(Contour& out, Vec2 c, float r, float from, float to) {
  // Both ends are included, so n segments give n + 1 points. A `to` below `from` walks the arc
  // backwards, which the inner edge of an open ring relies on.
  const int n = ArcSegments(r, to - from);
  for (int i = 0; i <= n; ++i) {
    const float a = (from + (to - from) * static_cast<float>(i) / static_cast<float>(n)) * kPi / 180.0f;
    out.push_back({c.x + r * std::sin(a), c.y - r * std::cos(a)});
  }
}

Contour RoundedRect(float x, float y, float w, float h, float r) {
  // Beyond half the shorter side, opposite corner arcs would overlap; at exactly half, the short
  // ends become semicircles. Width and height must not be negative, or the clamp's upper bound
  // would fall below its lower one.
  r = std::clamp(r, 0.0f, std::min(w, h) * 0.5f);
  Contour c;
  if (r <= 0.01f) return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  // The corners run clockwise from the top right. The straight sides need no points of their own:
  // they appear where one arc's last point joins the next arc's first.
  AppendArc(c, {x + w - r, y + r}, r, 0, 90);
  AppendArc(c, {x + w - r, y + h - r}, r, 90, 180);
  AppendArc(c, {x + r, y + h - r}, r, 180, 270);
  AppendArc(c, {x + r, y + r}, r, 270, 360);
  return c;
}

// A band of `half` either side of every segment, with round joins and ends: the outline of paths
// that can't simply be made larger.
Figure Stroke(const std::vector<Contour>& paths, const std::vector<bool>& closed, float half) {
  Figure f;
  if (half <= 0) return f;
  for (std::size_t k = 0; k < paths.size(); ++k) {
    const Contour& p = paths[k];
    const std::size_t n = p.size();
    const std::size_t segments = closed[k] ? n : n - 1;
    // The test on n also covers an empty open path, for which n - 1 wraps round to a huge count.
    for (std::size_t i = 0; i < segments && n >= 2; ++i) {
      const Vec2 a = p[i], b = p[(i + 1) % n];
      const float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
      // A repeated point has no direction, and the division by len below would fail on it.
      if (len < 1e-4f) continue;
      // The segment's normal, `half` long. From (0,0) to (10,0) with half = 2 it is (0,2), so the
      // band is the rectangle from y = -2 to y = 2.
      const Vec2 nrm{-dy / len * half, dx / len * half};
      AddUnionPiece(f, {{a.x + nrm.x, a.y + nrm.y},
                        {b.x + nrm.x, b.y + nrm.y},
                        {b.x - nrm.x, b.y - nrm.y},
                        {a.x - nrm.x, a.y - nrm.y}});
    }
    for (std::size_t i = 0; i < n; ++i) {
      // Joins only where the path turns; a smooth curve's bands already meet.
      if (closed[k] || (i > 0 && i + 1 < n)) {
        // Cross and dot product of the incoming and outgoing segments give the turn angle. Below
        // 0.03 radians, about 1.7 degrees, no disc is added. The two ends of an open path skip
        // this test and get their disc regardless, which forms the round cap.
        const Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
        const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        const float dot = (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y);
        if (std::abs(std::atan2(cross, dot)) < 0.03f) continue;
      }
      const int m = std::clamp(static_cast<int>(half), 10, 40);
      Contour disc;
      for (int j = 0; j < m; ++j) {
        const float a = 2 * kPi * static_cast<float>(j) / static_cast<float>(m);
        disc.push_back({p[i].x + half * std::cos(a), p[i].y + half * std::sin(a)});
      }
      AddUnionPiece(f, std::move(disc));
    }
  }
  return f;
}

// Coverage of a figure over a pixel rectangle: an exact-area accumulation rasteriser. Every edge adds
// its signed area to the cells it crosses; a running sum along each row gives the winding at each
// pixel, fractional at the edges.
struct Mask {
  int x0 = 0, y0 = 0, w = 0, h = 0;
  std::vector<float> a{};
  float at(int x, int y) const { return a[static_cast<std::size_t>(y) * w + x]; }
};

// Takes the edges of one figure, then Finish integrates them under that figure's rule. Each row of
// acc_ has two spare cells: an edge lying on the right side writes to columns w and w + 1, which
// would otherwise spill into the next row.
class Raster {
 public:
  Raster(int x0, int y0, int w, int h)
      : x0_(x0), y0_(y0), w_(w), h_(h), stride_(w + 2), acc_(static_cast<std::size_t>(w + 2) * h, 0.0f) {}

  void AddFigure(const Figure& f) {
    for (const Contour& c : f.contours)
      for (std::size_t i = 0; i < c.size(); ++i) Line(c[i], c[(i + 1) % c.size()]);
  }

  Mask Finish(Rule rule) {
    Mask m{x0_, y0_, w_, h_, std::vector<float>(static_cast<std::size_t>(w_) * h_)};
    for (int y = 0; y < h_; ++y) {
      const float* row = &acc_[static_cast<std::size_t>(y) * stride_];
      float* out = &m.a[static_cast<std::size_t>(y) * w_];
      float sum = 0;
      for (int x = 0; x < w_; ++x) {
        sum += row[x];
        // The sign tells only which way the contours turn, so coverage uses the magnitude.
        const float s = std::abs(sum);
        if (rule == Rule::NonZero) {
          out[x] = std::min(1.0f, s);
        } else {
          // Folds the winding into a triangle wave: 1.3 becomes 0.7 and 2 becomes 0. A doubly
          // covered area is thus a hole, and its edges stay anti-aliased.
          const float t = std::fmod(s, 2.0f);
          out[x] = t > 1.0f ? 2.0f - t : t;
        }
      }
    }
    return m;
  }

 private:
  void Line(Vec2 p, Vec2 q) {
    p = {p.x - static_cast<float>(x0_), p.y - static_cast<float>(y0_)};
    q = {q.x - static_cast<float>(x0_), q.y - static_cast<float>(y0_)};
    // A horizontal edge spans no height and so carries no winding. Edges wholly above or below the
    // rectangle touch no row and are dropped next; a partial overshoot up or down is left to
    // Cells.
    if (p.y == q.y) return;
    if ((p.y <= 0 && q.y <= 0) || (p.y >= static_cast<float>(h_) && q.y >= static_cast<float>(h_))) return;
    const float w = static_cast<float>(w_);
    if (p.x >= 0 && p.x <= w && q.x >= 0 && q.x <= w) return Cells(p, q);
    // Parts left of the rectangle still wind the pixels to their right: they move onto its left side;
    // parts to the right wind nothing inside it but close the rows, so they move onto its right side.
    float ts[4] = {0, 1, 0, 0};
    int n = 2;
    for (float edge : {0.0f, w}) {
      if ((p.x - edge) * (q.x - edge) < 0) ts[n++] = (edge - p.x) / (q.x - p.x);
    }
    // At most two crossings: order them by hand.
    if (n == 4 && ts[3] < ts[2]) std::swap(ts[2], ts[3]);
    // Unused cuts become 1 and yield pieces of zero height, which Cells drops. With w = 10, an
    // edge from x = -5 to x = 15 is cut at 0.25 and 0.75: the first quarter moves to x = 0, the
    // middle half stays, and the last quarter moves to x = 10.
    const float order[4] = {0, n > 2 ? ts[2] : 1, n > 3 ? ts[3] : 1, 1};
    for (int i = 0; i < 4; ++i) ts[i] = order[i];
    n = 4;
    for (int i = 0; i + 1 < n; ++i) {
      const Vec2 a{p.x + (q.x - p.x) * ts[i], p.y + (q.y - p.y) * ts[i]};
      const Vec2 b{p.x + (q.x - p.x) * ts[i + 1], p.y + (q.y - p.y) * ts[i + 1]};
      const float mid = (a.x + b.x) * 0.5f;
      // -1 marks a piece inside the rectangle. The midpoint decides, because a cut end may miss
      // the side by a rounding error; the clamps below remove that error, so that Cells gets x
      // within 0 to w.
      const float x = mid < 0 ? 0 : mid > w ? w : -1;
      if (x >= 0) {
        Cells({x, a.y}, {x, b.y});
      } else {
        Cells({std::clamp(a.x, 0.0f, w), a.y}, {std::clamp(b.x, 0.0f, w), b.y});
      }
    }
  }

  // Walks the edge downwards row by row, with `dir` keeping its original direction as a sign. In
  // each row the signed height d is spread over the crossed cells so that the parts add up to d.
  // The running sum in Finish then gives pixels to the right the whole winding, and crossed pixels
  // just the share of their area right of the edge.
  void Cells(Vec2 p0, Vec2 p1) {
    if (p0.y == p1.y) return;
    float dir = 1;
    if (p0.y > p1.y) {
      std::swap(p0, p1);
      dir = -1;
    }
    const float h = static_cast<float>(h_), w = static_cast<float>(w_);
    if (p1.y <= 0 || p0.y >= h) return;
    const float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
    float x = p0.x;
    // Moves the start to where the edge enters row 0, as the rows above are skipped.
    if (p0.y < 0) x -= p0.y * dxdy;
    const int ystart = std::max(0, static_cast<int>(std::floor(p0.y)));
    const int yend = std::min(h_, static_cast<int>(std::ceil(p1.y)));
    for (int y = ystart; y < yend; ++y) {
      float* row = &acc_[static_cast<std::size_t>(y) * stride_];
      const float fy = static_cast<float>(y);
      const float dy = std::min(fy + 1, p1.y) - std::max(fy, p0.y);
      const float xnext = x + dxdy * dy;
      const float d = dy * dir;
      const float x0 = std::clamp(std::min(x, xnext), 0.0f, w);
      const float x1 = std::clamp(std::max(x, xnext), 0.0f, w);
      const float x0floor = std::floor(x0);
      const int x0i = static_cast<int>(x0floor);
      const float x1ceil = std::ceil(x1);
      const int x1i = static_cast<int>(x1ceil);
      if (x1i <= x0i + 1) {
        // The edge stays within one cell, and xmf is its mean distance from the cell's left side.
        // A full-height edge at x = 2.25 adds 0.75 to cell 2 and 0.25 to cell 3, so the running
        // sum reads 0.75, then 1.
        const float xmf = std::clamp(0.5f * (x0 + x1) - x0floor, 0.0f, 1.0f);
        row[x0i] += d - d * xmf;
        row[x0i + 1] += d * xmf;
      } else {
        // The edge crosses several cells: the end ones get the triangles a0 and am, and s is the
        // gain per whole cell crossed. Going from x = 0 to 3 within one row, s is 1/3 and the
        // cells get 1/6, 1/3, 1/3 and 1/6, for running sums of 1/6, 1/2, 5/6 and 1.
        const float s = 1.0f / (x1 - x0);
        const float x0f = x0 - x0floor;
        const float a0 = 0.5f * s * (1 - x0f) * (1 - x0f);
        const float x1f = x1 - x1ceil + 1;
        const float am = 0.5f * s * x1f * x1f;
        row[x0i] += d * a0;
        if (x1i == x0i + 2) {
          row[x0i + 1] += d * (1 - a0 - am);
        } else {
          const float a1 = s * (1.5f - x0f);
          row[x0i + 1] += d * (a1 - a0);
          for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[xi] += d * s;
          const float a2 = a1 + static_cast<float>(x1i - x0i - 3) * s;
          row[x1i - 1] += d * (1 - a2 - am);
        }
        row[x1i] += d * am;
      }
      x = xnext;
    }
  }

  int x0_, y0_, w_, h_, stride_;
  std::vector<float> acc_;
};

// A Gaussian-like blur of a mask in place: three box passes each way.
void Blur(Mask& m, float sigma) {
  // Three boxes of width 2r + 1 have a combined variance of ((2r + 1)^2 - 1) / 4; setting that to
  // sigma^2 gives r. For sigma = 4 this is 3.53, rounded to 4, so the box is 9 wide. Below a sigma
  // of about 0.87 r is 0 and the mask stays sharp.
  const int r = static_cast<int>(std::round((std::sqrt(4.0f * sigma * sigma + 1.0f) - 1.0f) * 0.5f));
  if (r < 1) return;
  std::vector<float> line(static_cast<std::size_t>(std::max(m.w, m.h)));
  const float inv = 1.0f / static_cast<float>(2 * r + 1);
  auto pass = [&](float* base, int count, int step) {
    // The results overwrite the input, while the sliding window still needs old values behind it,
    // hence the copy.
    for (int i = 0; i < count; ++i) line[i] = base[static_cast<std::ptrdiff_t>(i) * step];
    float sum = 0;
    for (int i = 0; i <= std::min(r, count - 1); ++i) sum += line[i];
    for (int i = 0; i < count; ++i) {
      // Dividing by the full box width even near the ends treats everything outside the mask as 0.
      // The mask therefore needs a margin of 3r for the blur to fade out in, which Draw provides.
      base[static_cast<std::ptrdiff_t>(i) * step] = sum * inv;
      if (i + r + 1 < count) sum += line[i + r + 1];
      if (i - r >= 0) sum -= line[i - r];
    }
  };
  for (int k = 0; k < 3; ++k) {
    for (int y = 0; y < m.h; ++y) pass(&m.a[static_cast<std::size_t>(y) * m.w], m.w, 1);
    for (int x = 0; x < m.w; ++x) pass(&m.a[x], m.h, m.w);
  }
}

struct Premul {
  float r, g, b, a;
};
Premul ToPremul(Rgba c) {
  return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

// A paint ready to sample at pixel centres of the image.
class Sampler {
 public:
  Sampler(const Paint& paint, const Box& box) : kind_(paint.kind), box_(box) {
    // Stops are premultiplied before they are interpolated, so a fade to a transparent stop
    // doesn't drag in that stop's hidden colour.
    for (const Rgba& c : paint.stops) stops_.push_back(ToPremul(c));
    if (kind_ == Paint::Kind::Linear) {
      const float a = paint.angle * kPi / 180.0f;
      // 0 degrees runs from top to bottom and 90 from left to right. The projections of the box
      // corners on this direction set where t is 0 and 1: at 90 degrees, a box from x = 10 to 30
      // puts x = 15 at t = 0.25.
      dir_ = {std::sin(a), std::cos(a)};
      lo_ = 1e30f;
      float hi = -1e30f;
      for (Vec2 c :
           {Vec2{box.x0, box.y0}, Vec2{box.x1, box.y0}, Vec2{box.x0, box.y1}, Vec2{box.x1, box.y1}}) {
        const float t = c.x * dir_.x + c.y * dir_.y;
        lo_ = std::min(lo_, t);
        hi = std::max(hi, t);
      }
      span_ = std::max(hi - lo_, 1e-3f);
    }
  }
  bool solid() const { return kind_ == Paint::Kind::Solid; }
  Premul At(float x, float y) const {
    if (kind_ == Paint::Kind::Solid) return stops_[0];
    float t;
    if (kind_ == Paint::Kind::Linear) {
      t = (x * dir_.x + y * dir_.y - lo_) / span_;
    } else {
      // Distance from the centre in units of the half sides, so the last stop is reached at the
      // middle of each side; the corners lie beyond it and are clamped.
      const float rx = std::max((box_.x1 - box_.x0) * 0.5f, 1e-3f),
                  ry = std::max((box_.y1 - box_.y0) * 0.5f, 1e-3f);
      t = std::hypot((x - (box_.x0 + box_.x1) * 0.5f) / rx, (y - (box_.y0 + box_.y1) * 0.5f) / ry);
    }
    t = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(stops_.size() - 1);
    // A gradient needs at least two stops, or size() - 2 wraps. The min keeps t = 1 in the last
    // interval instead of reading past the end. With three stops, t = 0.75 scales to 1.5: halfway
    // between stops 1 and 2.
    const std::size_t i = std::min(static_cast<std::size_t>(t), stops_.size() - 2);
    const float f = t - static_cast<float>(i);
    const Premul& a = stops_[i];
    const Premul& b = stops_[i + 1];
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
  }

 private:
  Paint::Kind kind_;
  Box box_;
  std::vector<Premul> stops_{};
  Vec2 dir_{};
  float lo_ = 0, span_ = 1;
};

struct Xform {
  Vec2 offset{};
  float scale = 1.0f;
  Vec2 operator()(Vec2 p) const { return {offset.x + scale * p.x, offset.y + scale * p.y}; }
  // The result applies the inner offset and scale first, then this transform. With offset 10 and
  // scale 2, Then(5, 3) gives offset 20 and scale 6: an inner point 1 lands on 26, the same as 10
  // + 2 * (5 + 3 * 1).
  Xform Then(Vec2 off, float s) const { return {(*this)(off), scale * s}; }
};

class Font {
 public:
  bool Load(const std::string& path, std::string& error) {
    // The file is read on the first call only, so fonts cost nothing until a text needs them. A
    // file that can't be opened leaves data_ empty, which gives offset -1.
    if (loaded_) return ok_;
    loaded_ = true;
    std::ifstream in(path, std::ios::binary);
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(data_.data(), 0);
    ok_ = offset >= 0 && stbtt_InitFont(&info_, data_.data(), offset);
    if (!ok_) error = "can't read the font " + path;
    return ok_;
  }
  const stbtt_fontinfo& info() const { return info_; }

 private:
  bool loaded_ = false, ok_ = false;
  // info_ keeps pointing into these bytes, so they must not change or move while the font is in
  // use.
  std::vector<unsigned char> data_{};
  stbtt_fontinfo info_{};
};

std::vector<int> DecodeUtf8(const std::string& s) {
  std::vector<int> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A byte that can't start a sequence, or a sequence cut off by the end of the string, becomes
    // U+FFFD, and decoding resumes one byte further on.
    if (n == 0 || i + n > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask leaves the payload bits of the lead byte: 5, 4 or 3 for lengths 2, 3 and 4. E2 82
    // AC gives 2, then 0x82, then 0x20AC.
    int cp = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

}  // namespace

struct Painter::Impl {
  Fonts fonts;
  Font regular, bold;
  // The image being painted, premultiplied.
  int width = 0, height = 0;
  // Four floats per pixel, r, g, b and a, in rows from the top.
  std::vector<float> px{};
  std::string error{};

  // The pixel rectangle of `box` grown by `margin`, within the image moved by `shift`; false when empty.
  bool Region(const Box& box, float margin, Vec2 shift, int& x0, int& y0, int& w, int& h) const {
    if (box.Empty()) return false;
    // The box is in unshifted coordinates, so the image is moved back by the shift instead: with a
    // shift of 20, mask column -20 lands on image column 0. The margin is kept beyond the image
    // sides too, because a blur carries coverage in from there. Clipping also bounds the mask's
    // size however large the shape is.
    const float lx = std::max(box.x0 - margin, -shift.x - margin),
                ly = std::max(box.y0 - margin, -shift.y - margin);
    const float hx = std::min(box.x1 + margin, static_cast<float>(width) - shift.x + margin);
    const float hy = std::min(box.y1 + margin, static_cast<float>(height) - shift.y + margin);
    if (hx <= lx || hy <= ly) return false;
    x0 = static_cast<int>(std::floor(lx));
    y0 = static_cast<int>(std::floor(ly));
    w = static_cast<int>(std::ceil(hx)) - x0 + 1;
    h = static_cast<int>(std::ceil(hy)) - y0 + 1;
    return w > 0 && h > 0;
  }

  std::optional<Mask> Coverage(const std::vector<const Figure*>& figures, float margin, Vec2 shift) {
    Box box;
    for (const Figure* f : figures)
      if (!f->box.Empty()) {
        box.Add({f->box.x0, f->box.y0});
        box.Add({f->box.x1, f->box.y1});
      }
    int x0, y0, w, h;
    if (!Region(box, margin, shift, x0, y0, w, h)) return std::nullopt;
    std::optional<Mask> out;
    for (const Figure* f : figures) {
      // Each figure is rasterised alone, because the fill rule belongs to the figure.
      Raster r(x0, y0, w, h);
      r.AddFigure(*f);
      Mask m = r.Finish(f->rule);
      if (!out) {
        out = std::move(m);
      } else {
        // The larger coverage wins, so a fill lying over its outline casts one shadow rather than
        // a doubled one.
        for (std::size_t i = 0; i < m.a.size(); ++i) out->a[i] = std::max(out->a[i], m.a[i]);
      }
    }
    return out;
  }

  void Composite(const Mask& m, const Sampler& paint, float opacity, Vec2 shift) {
    // The mask moves by whole pixels, so a fractional shadow offset is rounded.
    const int dx = static_cast<int>(std::round(shift.x)), dy = static_cast<int>(std::round(shift.y));
    // Limits the loops to mask cells that land inside the image; the mask usually sticks out by
    // its margin.
    const int ys = std::max(0, -(m.y0 + dy)), ye = std::min(m.h, height - (m.y0 + dy));
    const int xs = std::max(0, -(m.x0 + dx)), xe = std::min(m.w, width - (m.x0 + dx));
    Premul src = paint.solid() ? paint.At(0, 0) : Premul{};
    for (int y = ys; y < ye; ++y) {
      const int iy = m.y0 + dy + y;
      float* row = &px[(static_cast<std::size_t>(iy) * width) * 4];
      for (int x = xs; x < xe; ++x) {
        const float c = m.at(x, y) * opacity;
        if (c <= 0.0f) continue;
        const int ix = m.x0 + dx + x;
        if (!paint.solid()) src = paint.At(static_cast<float>(ix) + 0.5f, static_cast<float>(iy) + 0.5f);
        float* d = &row[static_cast<std::size_t>(ix) * 4];
        // Source-over on premultiplied values: coverage scales the source's colour and alpha
        // alike, and what is left of the alpha keeps the old pixel.
        const float keep = 1.0f - src.a * c;
        d[0] = src.r * c + d[0] * keep;
        d[1] = src.g * c + d[1] * keep;
        d[2] = src.b * c + d[2] * keep;
        d[3] = src.a * c + d[3] * keep;
      }
    }
  }

  // The shape's fill figure and its outline figure (empty without an outline), in image space.
  bool Build(const Shape& s, const Xform& t, Figure& fill, Figure& outline) {
    const float k = t.scale;
    const float ow = s.outline ? s.outline->width * k : 0.0f;
    std::vector<Contour> stroke_paths;
    std::vector<bool> stroke_closed;
    switch (s.type) {
      case ShapeType::Rect: {
        const Vec2 a = t(s.at);
        const float w = s.size.x * k, h = s.size.y * k, r = s.radius * k;
        if (w > 0 && h > 0) fill.Add(RoundedRect(a.x, a.y, w, h, r));
        // The outline here is the whole enlarged shape, not a hollow band, so it has to be painted
        // before the fill. Its radius grows by the same width to keep the border even round the
        // corners. Circles, ellipses and blobs work the same way.
        if (ow > 0) outline.Add(RoundedRect(a.x - ow, a.y - ow, w + 2 * ow, h + 2 * ow, r + ow));
        break;
      }
      case ShapeType::Circle:
      case ShapeType::Ellipse: {
        const Vec2 c = t(s.center);
        const Vec2 r = s.type == ShapeType::Circle ? Vec2{s.radius * k, s.radius * k}
                                                   : Vec2{s.radii.x * k, s.radii.y * k};
        if (r.x > 0 && r.y > 0) fill.Add(EllipseContour(c, r.x, r.y));
        if (ow > 0) outline.Add(EllipseContour(c, r.x + ow, r.y + ow));
        break;
      }
      case ShapeType::Polygon: {
        Contour c;
        for (Vec2 p : s.path) c.push_back(t(p));
        // Where the path crosses itself, doubly wound parts stay open, whichever way the points
        // run.
        fill.rule = Rule::EvenOdd;
        stroke_paths.push_back(c);
        stroke_closed.push_back(true);
        fill.Add(std::move(c));
        break;
      }
      case ShapeType::Star: {
        Contour c;
        const Vec2 ctr = t(s.center);
        // Outer and inner corners alternate, starting straight up. Five points give ten corners 36
        // degrees apart.
        for (int i = 0; i < 2 * s.points; ++i) {
          const float r = (i % 2 == 0 ? s.radius : s.inner) * k;
          const float a = kPi * static_cast<float>(i) / static_cast<float>(s.points);
          c.push_back({ctr.x + r * std::sin(a), ctr.y - r * std::cos(a)});
        }
        fill.rule = Rule::EvenOdd;
        stroke_paths.push_back(c);
        stroke_closed.push_back(true);
        fill.Add(std::move(c));
        break;
      }
      case ShapeType::Blob:
        for (const auto& c : s.circles) {
          const Vec2 ctr = t({c[0], c[1]});
          // Circles are united through the nonzero rule, so overlaps don't open up as they would
          // under EvenOdd.
          if (c[2] > 0) AddUnionPiece(fill, EllipseContour(ctr, c[2] * k, c[2] * k));
          if (ow > 0) AddUnionPiece(outline, EllipseContour(ctr, c[2] * k + ow, c[2] * k + ow));
        }
        break;
      case ShapeType::Hills: {
        const float base = t({0, s.baseline}).y;
        const float W = static_cast<float>(width);
        std::vector<Vec2> knots;
        // A peak's y is its height above the baseline, hence the subtraction. At least one peak is
        // needed, as front() and back() are read next.
        for (Vec2 p : s.path) knots.push_back({t(p).x, base - p.y * k});
        // Peaks that stop short of the image's sides get a knot on the baseline there, so the
        // ridge spans the full width.
        if (knots.front().x > 0) knots.insert(knots.begin(), Vec2{0, base});
        if (knots.back().x < W) knots.push_back({W, base});
        Contour ridge;
        const int steps = std::max(2, width / 2);
        for (int i = 0; i <= steps; ++i) {
          const float x = W * static_cast<float>(i) / static_cast<float>(steps);
          float y;
          if (x <= knots.front().x) {
            y = knots.front().y;
          } else if (x >= knots.back().x) {
            y = knots.back().y;
          } else {
            // Ends without a bounds check, because x is below the last knot here. The knots must
            // rise from left to right, which the recipe reader enforces.
            std::size_t j = 1;
            while (knots[j].x < x) ++j;
            const Vec2 a = knots[j - 1], b = knots[j];
            const float f = (x - a.x) / std::max(b.x - a.x, 1e-3f);
            // Cosine easing is level at both knots, so hills meet without a kink; halfway along, y
            // is the mean of the two heights.
            y = a.y + (b.y - a.y) * (1 - std::cos(kPi * f)) * 0.5f;
          }
          ridge.push_back({x, y});
        }
        stroke_paths.push_back(ridge);
        stroke_closed.push_back(false);
        Contour area = ridge;
        // The area closes just below the image, so its lower edge never shows. The ridge alone is
        // stroked, as an open path.
        const float bottom = static_cast<float>(height) + 2;
        area.push_back({W, bottom});
        area.push_back({0, bottom});
        fill.Add(std::move(area));
        break;
      }
      case ShapeType::Ring: {
        const Vec2 c = t(s.center);
        const float r = s.radius * k, half = s.width * k * 0.5f;
        // The first pass builds the fill and the second the outline, the same band grown by the
        // outline width on both sides.
        for (int pass = 0; pass < 2; ++pass) {
          Figure& f = pass == 0 ? fill : outline;
          const float hw = half + (pass == 0 ? 0 : ow);
          if (pass == 1 && ow <= 0) break;
          if (hw <= 0) continue;
          if (std::abs(s.to - s.from) >= 360) {
            f.Add(EllipseContour(c, r + hw, r + hw));
            if (r - hw > 0) {
              Contour in = EllipseContour(c, r - hw, r - hw);
              // Turned the other way, the inner circle cancels the outer one's winding and leaves
              // the hole. When the band reaches the centre there is no hole to cut.
              std::reverse(in.begin(), in.end());
              f.Add(std::move(in));
            }
          } else {
            const float a0 = std::min(s.from, s.to), a1 = std::max(s.from, s.to);
            Contour band;
            // One closed loop: the outer arc forwards, a half circle round the end at a1, the
            // inner arc backwards, then a half circle round the end at a0. Each arc starts where
            // the one before it stopped, so a change to one angle has to be matched in its
            // neighbours.
            AppendArc(band, c, r + hw, a0, a1);
            const float e = a1 * kPi / 180.0f, b = a0 * kPi / 180.0f;
            AppendArc(band, {c.x + r * std::sin(e), c.y - r * std::cos(e)}, hw, a1, a1 + 180);
            AppendArc(band, c, std::max(r - hw, 0.0f), a1, a0);
            AppendArc(band, {c.x + r * std::sin(b), c.y - r * std::cos(b)}, hw, a0 + 180, a0 + 360);
            AddUnionPiece(f, std::move(band));
          }
        }
        break;
      }
      case ShapeType::Text: {
        Font& font = s.bold ? bold : regular;
        if (!font.Load(s.bold ? fonts.bold : fonts.regular, error)) return false;
        const stbtt_fontinfo* info = &font.info();
        const float size = s.text_size * k;
        const float scale = stbtt_ScaleForMappingEmToPixels(info, size);
        const std::vector<int> cps = DecodeUtf8(s.text);
        // The whole advance is needed before the first glyph is placed, to centre or right-align.
        // It must add the same advances and kerning as the pen loop below, or the alignment
        // drifts.
        float advance = 0;
        for (std::size_t i = 0; i < cps.size(); ++i) {
          int adv, lsb;
          stbtt_GetCodepointHMetrics(info, cps[i], &adv, &lsb);
          advance += static_cast<float>(adv) * scale;
          if (i + 1 < cps.size())
            advance += static_cast<float>(stbtt_GetCodepointKernAdvance(info, cps[i], cps[i + 1])) * scale;
        }
        const Vec2 at = t(s.at);
        float pen = at.x - (s.align == Align::Center  ? advance * 0.5f
                            : s.align == Align::Right ? advance
                                                      : 0.0f);
        // Points per curve grow with the glyph size: 10 at 100 pixels, never under 3 or over 16.
        const int curve_steps = std::clamp(static_cast<int>(size / 10), 3, 16);
        for (std::size_t i = 0; i < cps.size(); ++i) {
          stbtt_vertex* v = nullptr;
          const int n = stbtt_GetCodepointShape(info, cps[i], &v);
          Contour cur;
          Vec2 last{};
          // Font units have y pointing up, so y is flipped; at.y is the text's baseline.
          auto P = [&](float x, float y) { return Vec2{pen + x * scale, at.y - y * scale}; };
          auto flush = [&] {
            if (cur.size() >= 3) {
              stroke_paths.push_back(cur);
              stroke_closed.push_back(true);
              // Added without turning it round, unlike a union piece: the inner contour of a
              // letter such as "o" runs against the outer one, and that is what leaves it open.
              fill.Add(std::move(cur));
            }
            cur.clear();
          };
          for (int j = 0; j < n; ++j) {
            const stbtt_vertex& e = v[j];
            const Vec2 to = P(e.x, e.y);
            if (e.type == STBTT_vmove) {
              flush();
              cur.push_back(to);
            } else if (e.type == STBTT_vline) {
              cur.push_back(to);
            } else {
              // Quadratic curves use c0 alone, cubic ones both control points. u starts at the
              // first step, since `last` is already in the contour.
              const Vec2 c0 = P(e.cx, e.cy), c1 = P(e.cx1, e.cy1);
              for (int q = 1; q <= curve_steps; ++q) {
                const float u = static_cast<float>(q) / static_cast<float>(curve_steps), iu = 1 - u;
                if (e.type == STBTT_vcurve) {
                  cur.push_back({iu * iu * last.x + 2 * iu * u * c0.x + u * u * to.x,
                                 iu * iu * last.y + 2 * iu * u * c0.y + u * u * to.y});
                } else {
                  cur.push_back({iu * iu * iu * last.x + 3 * iu * iu * u * c0.x + 3 * iu * u * u * c1.x +
                                     u * u * u * to.x,
                                 iu * iu * iu * last.y + 3 * iu * iu * u * c0.y + 3 * iu * u * u * c1.y +
                                     u * u * u * to.y});
                }
              }
            }
            last = to;
          }
          flush();
          stbtt_FreeShape(info, v);
          int adv, lsb;
          stbtt_GetCodepointHMetrics(info, cps[i], &adv, &lsb);
          pen += static_cast<float>(adv) * scale;
          if (i + 1 < cps.size())
            pen += static_cast<float>(stbtt_GetCodepointKernAdvance(info, cps[i], cps[i + 1])) * scale;
        }
        break;
      }
      case ShapeType::Group:
        break;
    }
    // The stroke reaches a full outline width to each side of the path; the fill painted
    // afterwards covers the inner side.
    if (ow > 0 && !stroke_paths.empty()) outline = Stroke(stroke_paths, stroke_closed, ow);
    return true;
  }

  bool Draw(const Shape& s, const Xform& t, float opacity, const Shadow* inherited) {
    // Opacity multiplies down to each leaf and isn't applied to a group as a whole, so overlapping
    // children of a translucent group show through each other.
    opacity *= s.opacity;
    // A shape's own shadow replaces the one inherited from the nearest enclosing group that has
    // one.
    const Shadow* shadow = s.shadow ? &*s.shadow : inherited;
    if (s.type == ShapeType::Group) {
      const Xform inner = t.Then(s.offset, s.scale);
      for (const Shape& child : s.shapes)
        if (!Draw(child, inner, opacity, shadow)) return false;
      return true;
    }
    // Leaves before Build, so an invisible text doesn't need its font.
    if (opacity <= 0) return true;
    Figure fill, outline;
    if (!Build(s, t, fill, outline)) return false;
    if (shadow && shadow->color.a > 0) {
      const float sigma = shadow->blur * t.scale * 0.5f;
      const Vec2 shift{shadow->offset.x * t.scale, shadow->offset.y * t.scale};
      std::vector<const Figure*> parts;
      if (s.fill) parts.push_back(&fill);
      if (s.outline) parts.push_back(&outline);
      // Three passes of radius r spread coverage by 3r, which stays under 3 * sigma + 1.5 and so
      // fits the margin. A blur of 20 at scale 1 gives sigma 10, r = 10 and a margin of 32.
      if (auto m = Coverage(parts, std::ceil(sigma * 3.0f) + 2.0f, shift)) {
        Blur(*m, sigma);
        // Qualified because plain `Paint` names the Painter::Paint method in this scope.
        art::Paint p;
        p.stops = {shadow->color};
        Composite(*m, Sampler(p, {}), opacity, shift);
      }
    }
    if (s.outline && s.outline->width > 0) {
      if (auto m = Coverage({&outline}, 1, {})) {
        art::Paint p;
        p.stops = {s.outline->color};
        Composite(*m, Sampler(p, outline.box), opacity, {});
      }
    }
    if (s.fill) {
      // The gradient spans the shape's own bounds, including parts outside the image.
      if (auto m = Coverage({&fill}, 1, {})) Composite(*m, Sampler(*s.fill, fill.box), opacity, {});
    }
    return true;
  }
};

Painter::Painter(Fonts fonts) : impl_(std::make_unique<Impl>()) {
  impl_->fonts = std::move(fonts);
}
Painter::~Painter() = default;

bool Painter::Paint(const ImageRecipe& image, Pixels& out, std::string& error) {
  Impl& p = *impl_;
  p.width = image.width;
  p.height = image.height;
  p.error.clear();
  const Premul bg = ToPremul(image.background);
  p.px.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0.0f);
  for (std::size_t i = 0; i < p.px.size(); i += 4) {
    p.px[i] = bg.r;
    p.px[i + 1] = bg.g;
    p.px[i + 2] = bg.b;
    p.px[i + 3] = bg.a;
  }
  for (const Shape& s : image.shapes)
    if (!p.Draw(s, {}, 1.0f, nullptr)) {
      error = image.file + ": " + p.error;
      return false;
    }
  // `out` is first written here, so a failed image leaves the caller's pixels as they were.
  out.width = image.width;
  out.height = image.height;
  out.rgba.resize(p.px.size());
  for (std::size_t i = 0; i < p.px.size(); i += 4) {
    const float a = std::clamp(p.px[i + 3], 0.0f, 1.0f);
    // Undoes the premultiplying, as the output has straight alpha: 0.25 at alpha 0.5 becomes 0.5
    // and is stored as 128. Fully transparent pixels get colour 0 instead of a division by zero.
    const float inv = a > 0 ? 1.0f / a : 0.0f;
    for (int c = 0; c < 3; ++c)
      out.rgba[i + c] =
          static_cast<std::uint8_t>(std::lround(std::clamp(p.px[i + c] * inv, 0.0f, 1.0f) * 255.0f));
    out.rgba[i + 3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
  }
  // Swapping with an empty vector gives the memory back, which clear() wouldn't; the loaded fonts
  // stay for the next image.
  std::vector<float>().swap(p.px);
  return true;
}

std::vector<std::uint8_t> EncodePng(const Pixels& pixels) {
  std::vector<std::uint8_t> out;
  // The encoder hands over its bytes through this callback, and `ctx` carries the output vector.
  auto append = [](void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
    const auto* b = static_cast<const std::uint8_t*>(data);
    v->insert(v->end(), b, b + size);
  };
  if (pixels.width <= 0 || pixels.height <= 0 ||
      !stbi_write_png_to_func(append, &out, pixels.width, pixels.height, 4, pixels.rgba.data(),
                              pixels.width * 4))
    out.clear();
  return out;
}

}  // namespace art
