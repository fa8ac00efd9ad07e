#include "platform/text/TextConverter.h"

#include <iconv.h>

#include <cerrno>
#include <new>

#include "host/HostErrors.h"
#include "platform/text/TextEncodings.h"
#include "platform/text/UnicodeForm.h"

namespace lvp {
namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (Usable()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // One step of the conversion; a null input writes what a stateful target still owes.
  size_t Step(char** in, size_t* inLeft, char** out, size_t* outLeft) {
    return iconv(cd_, in, inLeft, out, outLeft);
  }

 private:
  iconv_t cd_;
};

// Runs the conversion into `out`, growing it while the converter asks for room.
lv::OSErr Run(Converter& converter, std::span<const uint8_t> text, std::vector<uint8_t>& out) {
  out.assign(text.size() * 2 + 16, 0);
  // The converter takes a non-const input pointer but does not write through it.
  char* in = const_cast<char*>(reinterpret_cast<const char*>(text.data()));
  size_t inLeft = text.size();
  size_t written = 0;
  bool flushing = false;
  for (;;) {
    char* at = reinterpret_cast<char*>(out.data()) + written;
    size_t room = out.size() - written;
    size_t result = flushing ? converter.Step(nullptr, nullptr, &at, &room)
                             : converter.Step(&in, &inLeft, &at, &room);
    written = out.size() - room;
    if (result != size_t(-1)) {
      if (flushing) break;
      flushing = true;
      continue;
    }
    if (errno != E2BIG) {  // malformed input or a character the target cannot write
      out.clear();
      return lv::kParamErr;
    }
    out.resize(out.size() * 2);
  }
  out.resize(written);
  return lv::kNoErr;
}

// UTF-16 of the unmarked form: a mark gives the byte order and is not part of the text.
void ReadByteOrderMark(lv::TextEncoding& from, std::span<const uint8_t>& text) {
  UnicodeForm form = DetectUnicodeForm(text);
  if (form.form == kFormUtf16LE || form.form == kFormUtf16BE) {
    from = UnicodeEncoding(form.form);
    text = text.subspan(form.textOffset);
  }
}

}  // namespace

lv::OSErr ConvertText(lv::TextEncoding from, lv::TextEncoding to, std::span<const uint8_t> text,
                      std::vector<uint8_t>& converted) {
  if (from == kEncodingUtf16) ReadByteOrderMark(from, text);
  const char* reading = ConverterNameOf(from);
  const char* writing = ConverterNameOf(to);
  if (!reading || !writing) return lv::kParamErr;
  Converter converter(writing, reading);
  if (!converter.Usable()) return lv::kParamErr;
  try {
    return Run(converter, text, converted);
  } catch (const std::bad_alloc&) {
    converted.clear();
    return lv::kMemFullErr;
  }
}

}  // namespace lvp
