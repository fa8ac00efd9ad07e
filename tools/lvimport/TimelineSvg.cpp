/*
 * Writes a finished TimelineLayout out as the text of an SVG picture. TimelineSvg opens the
 * document, embeds the style sheet, then has Header, DrawLane and DrawFragments append their
 * elements to one Svg buffer, and takes the text from it at the end. Colours and fonts are set in
 * the style sheet and the elements only name classes, so a class name used in drawing needs its
 * rule there. MovieTimelineSvg joins the layout step and this one.
 */
#include "tools/lvimport/TimelineSvg.h"

#include <array>
#include <cstdio>

#include "tools/lvimport/Utf8.h"

namespace lvimport {
namespace {

// A light and a dark palette; the picture paints its own background, so a viewer of either
// kind shows it the same, and a viewer that prefers dark gets the dark one.
constexpr std::string_view kStyle = R"(
text{font-family:'DejaVu Sans',Verdana,Arial,'Noto Sans CJK JP','IPAGothic',sans-serif;font-size:11px;fill:#1f2328}
.bg{fill:#fafbfc}.title{font-size:16px;font-weight:bold}.facts{fill:#4b5563}
.lane{fill:#eef1f5}.label{font-weight:bold}.detail{fill:#4b5563;font-size:10px}
.axis{stroke:#6b7280;stroke-width:1}.grid{stroke:#d5dae1;stroke-width:1}
.edit{fill:#2f6fd0}.empty{fill:none;stroke:#b45309;stroke-width:1.5;stroke-dasharray:4 3}
.many{fill:#7c8da6}.note{fill:#ffffff;font-size:10px}.gap{fill:#b45309;font-size:10px}
.sync{stroke:#15803d;stroke-width:1}.cue{fill:#fde68a;stroke:#b45309;stroke-width:.6}
.cuetext{font-size:10px;fill:#1f2328}
.fragment{stroke:#9333ea;stroke-width:1;stroke-dasharray:2 2}.fraglabel{fill:#9333ea;font-size:9px}
@media (prefers-color-scheme:dark){
text{fill:#e6e8eb}.bg{fill:#16191d}.facts,.detail{fill:#a8b0bb}.lane{fill:#232830}
.axis{stroke:#9aa3ae}.grid{stroke:#333a44}.edit{fill:#4f8fef}.many{fill:#6b7b93}
.empty{stroke:#f59e0b}.gap{fill:#f59e0b}.sync{stroke:#4ade80}
.cue{fill:#5b4a12;stroke:#f59e0b}.cuetext{fill:#fdf3c4}
.fragment{stroke:#c084fc}.fraglabel{fill:#c084fc}}
)";

// Offsets from the top of a lane. The edits take 4 to 20 and the lower row 24 to 46, which must
// stay within the layout's lane height of 50.
constexpr double kEditTop = 4;
constexpr double kEditHeight = 16;
constexpr double kLowerTop = 24;  // ticks and cues, below the edits
constexpr double kLowerHeight = 22;

// Pixel positions with a tenth of a pixel, which is all a renderer can use.
std::string N(double value) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.1f", value);
  std::string s = text.data();
  // A whole number loses its ".0", so 12.0 is written as 12. A value such as -0.04 is printed as
  // "-0.0", shortened to "-0" and then written as "0".
  if (s.size() > 2 && s.ends_with(".0")) s.resize(s.size() - 2);
  return s == "-0" ? "0" : s;
}

// Collects the document in one string, in the order of the calls. Text and Rect escape the words
// and tooltips given to them; Raw text, class names, anchors and ids go in unchanged, so callers
// must pass those ready for XML.
class Svg {
 public:
  void Raw(std::string_view text) { out_ += text; }
  void Text(double x, double y, std::string_view cls, std::string_view text,
            std::string_view anchor = {}) {
    out_ += "<text x=\"" + N(x) + "\" y=\"" + N(y) + "\" class=\"";
    out_ += cls;
    out_ += '"';
    if (!anchor.empty()) (out_ += " text-anchor=\"") += anchor, out_ += '"';
    out_ += '>';
    out_ += EscapeXml(text);
    out_ += "</text>\n";
  }
  void Rect(double x, double y, double w, double h, std::string_view cls,
            std::string_view tooltip = {}, std::string_view id = {}) {
    out_ += "<rect";
    if (!id.empty()) (out_ += " id=\"") += id, out_ += '"';
    // No rectangle is narrower than half a pixel, so a tiny edit still leaves a trace.
    out_ += " x=\"" + N(x) + "\" y=\"" + N(y) + "\" width=\"" + N(std::max(w, 0.5)) +
            "\" height=\"" + N(h) + "\" class=\"";
    out_ += cls;
    out_ += '"';
    if (tooltip.empty()) {
      out_ += "/>\n";
      return;
    }
    // Viewers show a title element inside a shape as its tooltip.
    out_ += "><title>" + EscapeXml(tooltip) + "</title></rect>\n";
  }
  void Line(double x1, double y1, double x2, double y2, std::string_view cls) {
    out_ += "<line x1=\"" + N(x1) + "\" y1=\"" + N(y1) + "\" x2=\"" + N(x2) + "\" y2=\"" + N(y2) +
            "\" class=\"";
    out_ += cls;
    out_ += "\"/>\n";
  }
  // Moves the text out, so this is the last call made on the object.
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

void Header(const TimelineLayout& layout, Svg& svg) {
  svg.Text(16, 26, "title", layout.title);
  svg.Text(16, 46, "facts", layout.facts);
  svg.Line(layout.plotLeft, layout.axisY, layout.plotRight, layout.axisY, "axis");
  for (const AxisTick& tick : layout.ticks) {
    svg.Line(tick.x, layout.axisY - 5, tick.x, layout.axisY, "axis");
    svg.Line(tick.x, layout.lanesTop, tick.x, layout.lanesBottom, "grid");
    svg.Text(tick.x, layout.axisY - 8, "facts", tick.label, "middle");
  }
}

// Draws the lane's background first and its contents after it, since later SVG elements paint over
// earlier ones.
void DrawLane(const Lane& lane, const TimelineLayout& layout, Svg& svg) {
  svg.Raw("<g id=\"track-" + std::to_string(lane.trackID) + "\" class=\"track\">\n");
  svg.Rect(8, lane.y, layout.width - 16, layout.laneHeight, "lane");
  svg.Text(16, lane.y + 18, "label", lane.label);
  svg.Text(16, lane.y + 34, "detail", lane.detail);
  for (const EditBar& e : lane.edits) {
    double y = lane.y + kEditTop;
    // Gathered edits look the same whether or not they are empty; the other two classes are for
    // single edits.
    const char* cls = e.edits > 1 ? "many" : e.empty ? "empty" : "edit";
    svg.Rect(e.x, y, e.width, kEditHeight, cls, e.detail);
    // A label is written only where it fits, inside its bar.
    if (!e.label.empty() && double(e.label.size()) * 6 + 6 <= e.width)
      svg.Text(e.x + 3, y + 12, e.empty ? "gap" : "note", e.label);
  }
  if (!lane.syncTicks.empty()) {
    // All ticks share one path element, which keeps the file small. For a lane at 104, a tick at
    // 250 adds "M250 128v10": move there, then draw 10 down.
    std::string path;
    std::string top = N(lane.y + kLowerTop);
    for (double x : lane.syncTicks) {
      path += 'M';
      path += N(x);
      path += ' ';
      path += top;
      path += "v10";
    }
    svg.Raw("<path class=\"sync\" d=\"" + path + "\"/>\n");
  }
  for (const CueBox& c : lane.cues) {
    svg.Rect(c.x, lane.y + kLowerTop, c.width, kLowerHeight, "cue", c.detail);
    if (!c.text.empty()) svg.Text(c.x + 3, lane.y + kLowerTop + 15, "cuetext", c.text);
  }
  svg.Raw("</g>\n");
}

void DrawFragments(const TimelineLayout& layout, Svg& svg) {
  if (layout.fragments.empty()) return;
  svg.Raw("<g class=\"fragments\">\n");
  for (const FragmentMark& f : layout.fragments) {
    // Ids follow the fragment's number in the file, so they stay distinct although gathered
    // fragments have none of their own.
    std::string id = "fragment-" + std::to_string(f.number);
    svg.Raw("<line id=\"" + id + "\" x1=\"" + N(f.x) + "\" y1=\"" + N(layout.lanesTop - 4) +
            "\" x2=\"" + N(f.x) + "\" y2=\"" + N(layout.lanesBottom) + "\" class=\"fragment\">");
    svg.Raw("<title>" +
            (f.fragments > 1 ? std::to_string(f.fragments) + " fragments from "
                             : std::string("fragment ")) +
            std::to_string(f.number) + "</title></line>\n");
    // The number stands under the lanes, in the margin the layout leaves at the bottom.
    if (f.labelled)
      svg.Text(f.x + 2, layout.lanesBottom + 11, "fraglabel", std::to_string(f.number));
  }
  svg.Raw("</g>\n");
}

}  // namespace

std::string EscapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Each character is replaced once as it is read, so the '&' of an entity just written is not
  // escaped again.
  for (char c : ToUtf8(text)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        // XML 1.0 does not allow the other control characters even in escaped form, so they are
        // dropped. The cast lets the bytes of UTF-8 characters above 127 pass where char is
        // signed.
        if (uint8_t(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') out += c;
    }
  }
  return out;
}

std::string TimelineSvg(const TimelineLayout& layout) {
  Svg svg;
  std::string w = N(layout.width), h = N(layout.height);
  svg.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  svg.Raw("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + w +
          "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n");
  // Inside CDATA the style sheet needs no escaping, but it must not contain the closing "]]>".
  svg.Raw("<title>" + EscapeXml(layout.title) + "</title>\n<style type=\"text/css\"><![CDATA[");
  svg.Raw(kStyle);
  svg.Raw("]]></style>\n");
  // The order of drawing is the order of the layers: background, axis and grid, lanes, and the
  // fragment lines on top of all.
  svg.Rect(0, 0, layout.width, layout.height, "bg");
  Header(layout, svg);
  for (const Lane& lane : layout.lanes) DrawLane(lane, layout, svg);
  DrawFragments(layout, svg);
  svg.Raw("</svg>\n");
  return svg.Take();
}

std::string MovieTimelineSvg(const lv::MovieRecord& movie, const TimelineSource& source) {
  return TimelineSvg(LayOutTimeline(movie, source));
}

}  // namespace lvimport
