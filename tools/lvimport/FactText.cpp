/*
 * Turns the facts gathered about streams, samples and user data into short pieces of text for
 * printing. Small formatters for rates, channels and times are shared by the larger ones, and
 * StreamLine joins codec, details and language into one line. Facts that are absent are left out
 * instead of being printed as zero.
 */
#include "tools/lvimport/FactText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "base/FourCCs.h"
#include "tools/lvimport/FourCCText.h"
#include "tools/lvimport/Hex.h"

namespace lvimport {
namespace {

using namespace lv::fourcc_literals;

// The format must take exactly one double. Text beyond 47 characters is cut by snprintf.
std::string Printed(const char* format, double value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string ChannelsText(uint32_t channels) {
  if (channels == 1) return "mono";
  if (channels == 2) return "stereo";
  return std::to_string(channels) + " channels";
}

std::string RateText(uint32_t sampleRate) {
  return std::to_string(sampleRate) + " Hz";
}

struct Kind {
  lv::FourCC handlerType;
  const char* word;
};

constexpr Kind kKinds[] = {{lv::handler::kVide, "Video"},
                           {lv::handler::kSoun, "Audio"},
                           {lv::handler::kText, "Text"},
                           {lv::handler::kSbtl, "Text"},
                           {lv::handler::kTmcd, "Timecode"}};

struct Escape {
  char character;
  const char* written;
};

constexpr Escape kEscapes[] = {{'\n', "\\n"}, {'\r', "\\r"}, {'\t', "\\t"}};

// The visitor for a user data value: std::visit needs a call that fits each type the value can
// hold. A list of texts a and b becomes ["a", "b"].
struct ValueText {
  std::string operator()(const std::string& text) const { return QuotedLine(text); }
  std::string operator()(int64_t number) const { return std::to_string(number); }
  std::string operator()(double number) const { return Printed("%.6g", number); }
  std::string operator()(const std::vector<std::string>& texts) const {
    std::string list;
    for (const std::string& t : texts) list += (list.empty() ? "" : ", ") + QuotedLine(t);
    return "[" + list + "]";
  }
};

}  // namespace

// Line breaks and tabs are written as two characters, so a value with several lines still prints
// on one.
std::string QuotedLine(const std::string& text) {
  std::string line = "\"";
  for (char c : text) {
    const Escape* escape = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                        [c](const Escape& e) { return e.character == c; });
    if (escape == std::end(kEscapes))
      line += c;
    else
      line += escape->written;
  }
  return line + "\"";
}

std::string CodecText(const lvp::CodecFacts& codec) {
  std::string text = codec.name;
  if (codec.sampleFormat) text += " " + *codec.sampleFormat;
  if (codec.profile) text += " " + *codec.profile;
  if (codec.level) text += "@L" + *codec.level;
  return text;
}

// A codec without a sample format gives no text at all, which callers must tell apart from an
// empty one.
std::optional<std::string> UncompressedSoundText(const lvp::CodecFacts& codec) {
  if (!codec.sampleFormat) return std::nullopt;
  std::string text = CodecText(codec);
  if (codec.sampleRate) text += ", " + RateText(*codec.sampleRate);
  if (codec.channels) text += ", " + ChannelsText(*codec.channels);
  return text;
}

std::vector<std::string> StreamDetails(const StreamFacts& stream) {
  std::vector<std::string> details;
  const lvp::CodecFacts& c = stream.codec;
  // A size needs both numbers; one alone is not shown.
  if (c.width && c.height)
    details.push_back(std::to_string(*c.width) + "x" + std::to_string(*c.height));
  if (stream.startTimecode) details.push_back("start " + *stream.startTimecode);
  // Four significant digits: 30000/1001 prints as "29.97 fps" and 25 as "25 fps".
  if (stream.frameRate) details.push_back(Printed("%.4g fps", *stream.frameRate));
  if (c.sampleRate) details.push_back(RateText(*c.sampleRate));
  if (c.channels) details.push_back(ChannelsText(*c.channels));
  if (stream.bitRate) details.push_back(BitRateText(*stream.bitRate));
  return details;
}

std::string BitRateText(double bitsPerSecond) {
  return Printed("%.1f kb/s", bitsPerSecond / 1000);
}

std::string SecondsText(double seconds) {
  return Printed("%.3f s", seconds);
}

std::string ClockText(double seconds) {
  constexpr double kHour = 3600;
  // Empty below one hour. Written as a negated comparison so that NaN, which fails every
  // comparison, ends here too.
  if (!(seconds >= kHour)) return "";
  // Rounding to whole milliseconds before splitting lets the carry reach the minutes: 3659.9996 s
  // becomes 3660000 ms and prints 1:01:00.000, where rounding the seconds alone would show 60.
  auto millis = int64_t(std::llround(seconds * 1000));
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%03lld", (long long)(millis / 3600000),
                (long long)(millis / 60000 % 60), (long long)(millis / 1000 % 60),
                (long long)(millis % 1000));
  return text;
}

std::string StreamLine(const TrackFacts& track) {
  std::string line = track.stream ? CodecText(track.stream->codec) : "";
  if (track.stream)
    for (const std::string& detail : StreamDetails(*track.stream)) line += ", " + detail;
  if (track.languageCode) line += ", language " + *track.languageCode;
  return line;
}

// The raw bytes are printed as hex even when values were decoded from them; without values the hex
// stands alone.
std::string UserDataValuesText(const UserDataFacts& item) {
  std::string text;
  for (const UserDataValue& v : item.values)
    text += (text.empty() ? "" : ", ") + v.name + " " + std::visit(ValueText{}, v.value);
  return text.empty() ? Hex(item.bytes) : text + "; hex " + Hex(item.bytes);
}

std::string SampleTimes(const lvp::Sample& sample, lv::TimeScale scale) {
  // Guards the divisions below. The cast to double keeps the fraction: time 1001 at scale 30000
  // prints 0.033 s, where whole-number division would give 0.
  if (scale <= 0) return "";
  return ", decode " + SecondsText(double(sample.decodeTime) / scale) + ", display " +
         SecondsText(double(sample.DisplayTime()) / scale);
}

// Handlers without a word of their own are shown by their four-character code.
std::string KindOfHandler(lv::FourCC handlerType) {
  for (const Kind& k : kKinds)
    if (k.handlerType == handlerType) return k.word;
  return FourCCToText(handlerType);
}

}  // namespace lvimport
