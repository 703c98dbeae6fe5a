#pragma once
// One drawing that uses most records, written as a placeable WMF and as an
// EMF: the two must decode to the same pixels, and the fuzz tests damage
// both.
#include "metafile_builder.h"

namespace metafile_test {

// A WMF numbers its objects by the lowest free slot; the EMF names each (1 up,
// as 0 stands for the file itself).
inline void MakePen(WmfBuilder& b, int, int style, int width, std::uint32_t color) { b.CreatePen(style, width, color); }
inline void MakePen(EmfBuilder& b, int slot, int style, int width, std::uint32_t color) {
  b.CreatePen(slot + 1, style, width, color);
}
inline void MakeBrush(WmfBuilder& b, int, int style, std::uint32_t color, int hatch = 0) {
  b.CreateBrush(style, color, hatch);
}
inline void MakeBrush(EmfBuilder& b, int slot, int style, std::uint32_t color, int hatch = 0) {
  b.CreateBrush(slot + 1, style, color, hatch);
}
inline void Use(WmfBuilder& b, int slot) { b.Select(slot); }
inline void Use(EmfBuilder& b, int slot) { b.Select(slot + 1); }
inline void Free(WmfBuilder& b, int slot) { b.Delete(slot); }
inline void Free(EmfBuilder& b, int slot) { b.Delete(slot + 1); }
inline void Bitmap(WmfBuilder& b, Pt at, Pt size, const Bytes& dib) { b.StretchDib(at, size, {0, 0}, {2, 2}, dib); }
inline void Bitmap(EmfBuilder& b, Pt at, Pt size, const Bytes& dib) { b.StretchDiBits(at, size, {0, 0}, {2, 2}, dib); }

// 48 x 48 pixels, one logical unit to the pixel.
template <class Builder>
void DrawScene(Builder& b) {
  MakeBrush(b, 0, 0, Rgb(43, 47, 54));
  MakePen(b, 1, 0, 3, Rgb(79, 209, 197));
  Use(b, 0);
  Use(b, 1);
  b.Ellipse(2, 2, 46, 46);
  MakePen(b, 2, 0, 1, Rgb(255, 255, 255));
  Use(b, 2);
  b.Rectangle(10, 10, 20, 18);
  b.RoundRect(24, 8, 40, 20, 6, 6);
  MakeBrush(b, 3, 1, 0);
  Use(b, 3);
  b.Polygon({{8, 24}, {20, 22}, {14, 34}});
  Free(b, 0);
  MakeBrush(b, 0, 0, Rgb(200, 40, 40));
  Use(b, 0);
  b.SetPolyFillMode(2);
  b.PolyPolygon({{{26, 24}, {40, 24}, {40, 38}, {26, 38}}, {{30, 28}, {36, 28}, {36, 34}, {30, 34}}});
  b.Polyline({{4, 40}, {12, 44}, {20, 40}});
  MakePen(b, 4, 0, 4, Rgb(255, 200, 0));
  Use(b, 4);
  b.MoveTo(22, 42);
  b.LineTo(44, 30);
  MakePen(b, 5, 5, 0, 0);
  Use(b, 5);
  MakeBrush(b, 6, 2, Rgb(0, 0, 255), 3);
  Use(b, 6);
  b.SetBkMode(1);
  b.Rectangle(30, 40, 44, 46);
  Bitmap(b, {4, 4}, {6, -4}, Dib24({{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}}));
}

inline Bytes SceneWmf() {
  WmfBuilder b;
  DrawScene(b);
  return b.Build(Placeable{0, 0, 48, 48, 96});
}

inline Bytes SceneEmf() {
  EmfBuilder b;
  DrawScene(b);
  EmfHeader header;
  header.bounds[2] = header.bounds[3] = 47;
  header.frame[2] = header.frame[3] = 1270;  // 48 pixels at 96 dpi
  return b.Build(header);
}

// Paths, clipping, saved states, world transforms and extended pens, which
// only the enhanced format has: 48 x 48 pixels.
inline Bytes PathSceneEmf() {
  EmfBuilder b;
  b.CreateBrush(1, 0, Rgb(200, 40, 40)).Select(1);
  b.ExtCreatePen(2, 0x10000 | 0x200 | 0x2000, 3, Rgb(0, 0, 120)).Select(2).SetMiterLimit(4).SetPolyFillMode(2);
  b.BeginPath()
      .MoveTo(4, 4)
      .PolyBezierTo16({{20, 0}, {30, 20}, {44, 6}})
      .PolylineTo16({{44, 30}, {4, 30}})
      .CloseFigure();
  b.Ellipse(10, 10, 30, 26).EndPath().StrokeAndFillPath();
  b.SaveDc().BeginPath().RoundRect(6, 32, 42, 46, 10, 10).EndPath().SelectClipPath(5);
  b.ModifyWorldTransform(0.9f, 0.3f, -0.3f, 0.9f, 8, -4, 2).Rectangle(0, 30, 48, 48);
  b.ExtCreatePen(3, 0x10000 | 7, 2, Rgb(0, 160, 0), {6, 3, 1, 3}).Select(3).MoveTo(0, 40).LineTo(48, 34);
  b.RestoreDc(-1);
  b.ExcludeClipRect(20, 20, 28, 28).ExtSelectClipRgn(1, {{0, 0, 40, 48}});
  b.PolyDraw16({{2, 46}, {10, 36}, {20, 46}, {30, 36}}, {6, 4, 4, 4}).ArcTo(30, 30, 46, 46, {46, 38}, {38, 30});
  EmfHeader header;
  header.bounds[2] = header.bounds[3] = 47;
  header.frame[2] = header.frame[3] = 1270;  // 48 pixels at 96 dpi
  return b.Build(header);
}

}  // namespace metafile_test
