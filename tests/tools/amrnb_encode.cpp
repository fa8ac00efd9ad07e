// Writes a raw AMR narrow-band file (RFC 4867, section 5: the magic "#!AMR\n", then frames in
// storage format) for tests and samples. The input is either a synthetic 8 kHz signal made here
// (tones, a sweep, noise and stretches of silence, so that DTX yields SID and no-data frames) or
// raw 16-bit little-endian mono PCM at 8 kHz.
//
//   amrnb_encode --mode MR122 (--seconds S | --frames N) [--dtx] [--pcm FILE] -o OUT.amr

#include <opencore-amrnb/interf_enc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kSampleRate = 8000;
constexpr int kFrameSamples = 160;  // 20 ms
constexpr int kFramesPerSecond = kSampleRate / kFrameSamples;
constexpr unsigned char kMagic[] = {'#', '!', 'A', 'M', 'R', '\n'};

struct ModeName {
  const char* name;
  Mode mode;
};
constexpr std::array<ModeName, 8> kModes = {{{"MR475", MR475},
                                             {"MR515", MR515},
                                             {"MR59", MR59},
                                             {"MR67", MR67},
                                             {"MR74", MR74},
                                             {"MR795", MR795},
                                             {"MR102", MR102},
                                             {"MR122", MR122}}};

struct Options {
  Mode mode = MR122;
  int frames = 0;
  bool dtx = false;
  std::string pcmPath;
  std::string outPath;
};

// A fixed linear congruential generator, so that the noise and thus the files never change.
class Noise {
 public:
  double Next() {
    state_ = state_ * 1103515245u + 12345u;
    return double((state_ >> 8) & 0xFFFF) / 32768.0 - 1.0;
  }

 private:
  uint32_t state_ = 20240601u;
};

constexpr double kTwoPi = 2 * std::numbers::pi;

// One stretch of the synthetic signal: its length and its value at t seconds into it.
struct Stretch {
  double seconds;
  double (*sample)(double t, double seconds, Noise& noise);
};

double Tones(double t, double, Noise&) {
  return 0.5 * std::sin(kTwoPi * 300 * t) + 0.3 * std::sin(kTwoPi * 1100 * t);
}
double Silence(double, double, Noise&) {
  return 0;
}
// From 200 Hz to 3400 Hz; the phase is the integral of the frequency.
double Sweep(double t, double seconds, Noise&) {
  double rate = (3400.0 - 200.0) / seconds;
  return 0.7 * std::sin(kTwoPi * (200 * t + rate * t * t / 2));
}
double WhiteNoise(double, double, Noise& noise) {
  return 0.4 * noise.Next();
}
double ToneInNoise(double t, double, Noise& noise) {
  return 0.4 * std::sin(kTwoPi * 500 * t) + 0.15 * noise.Next();
}

// The pattern repeats every 3 s; the silences are long enough for DTX to leave speech.
constexpr std::array<Stretch, 6> kPattern = {{{0.5, Tones},
                                              {0.5, Silence},
                                              {0.6, Sweep},
                                              {0.4, WhiteNoise},
                                              {0.6, Silence},
                                              {0.4, ToneInNoise}}};
constexpr int kPatternSamples = 3 * kSampleRate;

class SyntheticSignal {
 public:
  int16_t Next() {
    double t = double(n_++ % kPatternSamples) / kSampleRate;
    for (const Stretch& s : kPattern) {
      if (t < s.seconds) return Scale(s.sample(t, s.seconds, noise_));
      t -= s.seconds;
    }
    return 0;
  }

 private:
  static int16_t Scale(double value) {
    return int16_t(std::lround(std::clamp(value, -1.0, 1.0) * 12000.0));
  }

  int64_t n_ = 0;
  Noise noise_;
};

[[noreturn]] void Usage(const char* why) {
  std::fprintf(stderr,
               "amrnb_encode: %s\n"
               "usage: amrnb_encode --mode MR475|MR515|MR59|MR67|MR74|MR795|MR102|MR122\n"
               "                    (--seconds S | --frames N) [--dtx] [--pcm FILE] -o OUT.amr\n",
               why);
  std::exit(2);
}

std::optional<Mode> ModeByName(std::string_view name) {
  for (const ModeName& m : kModes)
    if (name == m.name) return m.mode;
  return std::nullopt;
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) Usage("an option lacks its value");
      return argv[++i];
    };
    if (arg == "--mode") {
      std::optional<Mode> mode = ModeByName(value());
      if (!mode) Usage("unknown mode");
      options.mode = *mode;
    } else if (arg == "--seconds") {
      options.frames = int(std::lround(std::atof(value()) * kFramesPerSecond));
    } else if (arg == "--frames") {
      options.frames = std::atoi(value());
    } else if (arg == "--dtx") {
      options.dtx = true;
    } else if (arg == "--pcm") {
      options.pcmPath = value();
    } else if (arg == "-o") {
      options.outPath = value();
    } else {
      Usage("unknown option");
    }
  }
  if (options.outPath.empty()) Usage("no output file");
  if (options.frames <= 0 && options.pcmPath.empty()) Usage("no duration");
  return options;
}

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

File Open(const std::string& path, const char* mode) {
  File file(std::fopen(path.c_str(), mode), &std::fclose);
  if (!file) {
    std::perror(path.c_str());
    std::exit(1);
  }
  return file;
}

// Raw 16-bit little-endian samples.
std::vector<int16_t> ReadPcm(const std::string& path) {
  File in = Open(path, "rb");
  std::vector<int16_t> samples;
  unsigned char bytes[2];
  while (std::fread(bytes, 1, 2, in.get()) == 2)
    samples.push_back(int16_t(uint16_t(bytes[0]) | uint16_t(bytes[1]) << 8));
  return samples;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = ParseOptions(argc, argv);

  std::vector<int16_t> pcm;
  if (!options.pcmPath.empty()) {
    pcm = ReadPcm(options.pcmPath);  // a last partial frame is padded with silence
    if (options.frames <= 0) options.frames = int((pcm.size() + kFrameSamples - 1) / kFrameSamples);
    pcm.resize(size_t(options.frames) * kFrameSamples, 0);
  } else {
    SyntheticSignal signal;
    pcm.resize(size_t(options.frames) * kFrameSamples);
    for (int16_t& sample : pcm) sample = signal.Next();
  }

  std::unique_ptr<void, void (*)(void*)> encoder(Encoder_Interface_init(options.dtx ? 1 : 0),
                                                 &Encoder_Interface_exit);
  if (!encoder) {
    std::fprintf(stderr, "amrnb_encode: the encoder did not start\n");
    return 1;
  }

  File out = Open(options.outPath, "wb");
  std::fwrite(kMagic, 1, sizeof kMagic, out.get());
  unsigned char frame[64];
  for (int i = 0; i < options.frames; ++i) {
    int size = Encoder_Interface_Encode(encoder.get(), options.mode,
                                        &pcm[size_t(i) * kFrameSamples], frame, 0);
    if (size <= 0 || size_t(size) > sizeof frame) {
      std::fprintf(stderr, "amrnb_encode: frame %d did not encode\n", i);
      return 1;
    }
    std::fwrite(frame, 1, size_t(size), out.get());
  }
  if (std::fflush(out.get()) != 0) {
    std::perror(options.outPath.c_str());
    return 1;
  }
  return 0;
}
