// The one registry of the four-character codes of boxes, sample description formats, media
// handlers and brands: code names them here rather than spelling them where it uses them.
#pragma once

#include "base/FourCC.h"

namespace lv {

// Boxes of a movie file and of the host's movie resource, with the items of user data and the boxes
// inside sample descriptions and text samples.
namespace box {
// The four characters pack into one big-endian word: "moov" is 0x6D6F6F76. The value is known at
// compile time, so a code can serve as a box's `kType` or as a row of the leftover table.
// MakeFourCC takes an array of five chars, so a literal of three or five characters does not
// compile.
inline constexpr FourCC kMoov = MakeFourCC("moov");
inline constexpr FourCC kMvhd = MakeFourCC("mvhd");
inline constexpr FourCC kTrak = MakeFourCC("trak");
inline constexpr FourCC kTkhd = MakeFourCC("tkhd");
inline constexpr FourCC kTref = MakeFourCC("tref");
inline constexpr FourCC kEdts = MakeFourCC("edts");
inline constexpr FourCC kElst = MakeFourCC("elst");
inline constexpr FourCC kMdia = MakeFourCC("mdia");
inline constexpr FourCC kMdhd = MakeFourCC("mdhd");
// The handler box ends with a name that takes whatever is left, so it has no row in the leftover
// table, unlike mvhd, tkhd and mdhd.
inline constexpr FourCC kHdlr = MakeFourCC("hdlr");
inline constexpr FourCC kMinf = MakeFourCC("minf");
inline constexpr FourCC kVmhd = MakeFourCC("vmhd");
inline constexpr FourCC kSmhd = MakeFourCC("smhd");
inline constexpr FourCC kHmhd = MakeFourCC("hmhd");
inline constexpr FourCC kNmhd = MakeFourCC("nmhd");
inline constexpr FourCC kGmhd = MakeFourCC("gmhd");
inline constexpr FourCC kGmin = MakeFourCC("gmin");
inline constexpr FourCC kDinf = MakeFourCC("dinf");
inline constexpr FourCC kDref = MakeFourCC("dref");
// The trailing space belongs to the code: 0x75726C20. Keep the `box::` qualifier, because
// `es_detail` has a kUrl of its own, which is the flag 0x40.
inline constexpr FourCC kUrl = MakeFourCC("url ");
inline constexpr FourCC kStbl = MakeFourCC("stbl");
inline constexpr FourCC kStsd = MakeFourCC("stsd");
inline constexpr FourCC kStts = MakeFourCC("stts");
inline constexpr FourCC kCtts = MakeFourCC("ctts");
// When this table is absent every sample is a sync sample; a table that is present with no entries
// says that none is.
inline constexpr FourCC kStss = MakeFourCC("stss");
inline constexpr FourCC kStsc = MakeFourCC("stsc");
inline constexpr FourCC kStsz = MakeFourCC("stsz");
inline constexpr FourCC kStz2 = MakeFourCC("stz2");
// Chunk offsets are 32 bits here and 64 bits in co64, so a chunk that starts at or beyond 4 GB
// needs the other table. Both count from the start of the file, not from the mdat box, so moving
// the media data means rewriting them.
inline constexpr FourCC kStco = MakeFourCC("stco");
inline constexpr FourCC kCo64 = MakeFourCC("co64");
inline constexpr FourCC kSdtp = MakeFourCC("sdtp");
inline constexpr FourCC kUdta = MakeFourCC("udta");
inline constexpr FourCC kMeta = MakeFourCC("meta");
inline constexpr FourCC kIlst = MakeFourCC("ilst");
inline constexpr FourCC kData = MakeFourCC("data");
inline constexpr FourCC kLoad = MakeFourCC("load");
inline constexpr FourCC kMvex = MakeFourCC("mvex");
inline constexpr FourCC kMehd = MakeFourCC("mehd");
inline constexpr FourCC kTrex = MakeFourCC("trex");
inline constexpr FourCC kMoof = MakeFourCC("moof");
inline constexpr FourCC kMfhd = MakeFourCC("mfhd");
inline constexpr FourCC kTraf = MakeFourCC("traf");
inline constexpr FourCC kTfhd = MakeFourCC("tfhd");
inline constexpr FourCC kTrun = MakeFourCC("trun");
inline constexpr FourCC kFtyp = MakeFourCC("ftyp");
inline constexpr FourCC kMdat = MakeFourCC("mdat");
inline constexpr FourCC kFree = MakeFourCC("free");
inline constexpr FourCC kSkip = MakeFourCC("skip");
// The code alone does not identify such a box: its real type is the 16 bytes that follow the size
// and type.
inline constexpr FourCC kUuid = MakeFourCC("uuid");
// An empty 8-byte box in front of mdat, which leaves room to rewrite the mdat header with a 64-bit
// size without moving the media data.
inline constexpr FourCC kWide = MakeFourCC("wide");
inline constexpr FourCC kPnot = MakeFourCC("pnot");  // a preview's description
inline constexpr FourCC kCmov = MakeFourCC("cmov");  // a compressed movie box
inline constexpr FourCC kDcom = MakeFourCC("dcom");  // its compression
inline constexpr FourCC kCmvd = MakeFourCC("cmvd");  // its compressed bytes
inline constexpr FourCC kTruk = MakeFourCC("truk");
// The same number, 0x74657874, stands in `format` and `handler` too. Only the place where it was
// read tells which is meant, and a switch that lists two of them does not compile.
inline constexpr FourCC kText = MakeFourCC("text");  // a document at the top of a file
// The payload starts with four bytes of version and flags. Step past them before calling
// ReadEsDescriptor, which expects the descriptor tag 3 as its first byte.
inline constexpr FourCC kEsds = MakeFourCC("esds");
// Case counts, as codes are compared as numbers: "avcC" is 0x61766343, and "avcc" would be a
// different code.
inline constexpr FourCC kAvcC = MakeFourCC("avcC");
inline constexpr FourCC kColr = MakeFourCC("colr");
inline constexpr FourCC kPasp = MakeFourCC("pasp");
inline constexpr FourCC kWave = MakeFourCC("wave");
inline constexpr FourCC kFrma = MakeFourCC("frma");
inline constexpr FourCC kEnda = MakeFourCC("enda");
inline constexpr FourCC kChan = MakeFourCC("chan");
inline constexpr FourCC kDamr = MakeFourCC("damr");
inline constexpr FourCC kD263 = MakeFourCC("d263");
inline constexpr FourCC kFtab = MakeFourCC("ftab");
inline constexpr FourCC kStyl = MakeFourCC("styl");
inline constexpr FourCC kHlit = MakeFourCC("hlit");
inline constexpr FourCC kHclr = MakeFourCC("hclr");
inline constexpr FourCC kKrok = MakeFourCC("krok");
inline constexpr FourCC kDlay = MakeFourCC("dlay");
inline constexpr FourCC kHref = MakeFourCC("href");
inline constexpr FourCC kTbox = MakeFourCC("tbox");
inline constexpr FourCC kBlnk = MakeFourCC("blnk");
inline constexpr FourCC kTwrp = MakeFourCC("twrp");
inline constexpr FourCC kDpnd = MakeFourCC("dpnd");
inline constexpr FourCC kCprt = MakeFourCC("cprt");
inline constexpr FourCC kAuth = MakeFourCC("auth");
inline constexpr FourCC kTitl = MakeFourCC("titl");
inline constexpr FourCC kDscp = MakeFourCC("dscp");
inline constexpr FourCC kPerf = MakeFourCC("perf");
inline constexpr FourCC kGnre = MakeFourCC("gnre");
inline constexpr FourCC kRtng = MakeFourCC("rtng");
inline constexpr FourCC kClsf = MakeFourCC("clsf");
inline constexpr FourCC kKywd = MakeFourCC("kywd");
inline constexpr FourCC kLoci = MakeFourCC("loci");
inline constexpr FourCC kAlbm = MakeFourCC("albm");
inline constexpr FourCC kYrrc = MakeFourCC("yrrc");
inline constexpr FourCC kAthr = MakeFourCC("athr");
inline constexpr FourCC kTrkn = MakeFourCC("trkn");
inline constexpr FourCC kDisk = MakeFourCC("disk");
}  // namespace box

// Sample description formats: what a track's samples are coded as.
namespace format {
inline constexpr FourCC kSamr = MakeFourCC("samr");
inline constexpr FourCC kSawb = MakeFourCC("sawb");
inline constexpr FourCC kMp4a = MakeFourCC("mp4a");
inline constexpr FourCC kMp4v = MakeFourCC("mp4v");
// With avc1 the parameter sets are in the sample description alone; with avc3 they may also come
// inside the samples. The pair hvc1 and hev1 differs in the same way.
inline constexpr FourCC kAvc1 = MakeFourCC("avc1");
inline constexpr FourCC kAvc3 = MakeFourCC("avc3");
inline constexpr FourCC kJvt3 = MakeFourCC("Jvt3");
inline constexpr FourCC kH263 = MakeFourCC("h263");
inline constexpr FourCC kS263 = MakeFourCC("s263");
inline constexpr FourCC kHvc1 = MakeFourCC("hvc1");
inline constexpr FourCC kHev1 = MakeFourCC("hev1");
inline constexpr FourCC kJpeg = MakeFourCC("jpeg");
inline constexpr FourCC kTx3g = MakeFourCC("tx3g");
inline constexpr FourCC kText = MakeFourCC("text");
// The constant's name does not show the case of the code: kQclp is "Qclp" with a capital, while
// kSqcp is "sqcp" without one. Look at the literal before matching bytes by hand.
inline constexpr FourCC kQclp = MakeFourCC("Qclp");
inline constexpr FourCC kQclq = MakeFourCC("Qclq");
inline constexpr FourCC kFclp = MakeFourCC("Fclp");
inline constexpr FourCC kHclp = MakeFourCC("Hclp");
inline constexpr FourCC kSqcp = MakeFourCC("sqcp");
inline constexpr FourCC kSevc = MakeFourCC("sevc");
inline constexpr FourCC kSsmv = MakeFourCC("ssmv");
// Big-endian PCM, with sowt as its little-endian partner. The two are each other's bytes reversed,
// 0x74776F73 and 0x736F7774, so a code read in the wrong byte order turns into the other valid
// format.
inline constexpr FourCC kTwos = MakeFourCC("twos");
inline constexpr FourCC kSowt = MakeFourCC("sowt");
inline constexpr FourCC kRaw = MakeFourCC("raw ");
inline constexpr FourCC kOpus = MakeFourCC("Opus");
inline constexpr FourCC kQLCM = MakeFourCC("QLCM");
}  // namespace format

// Media handler types.
namespace handler {
// These values go in HandlerBox's `handlerType`.
inline constexpr FourCC kVide = MakeFourCC("vide");
inline constexpr FourCC kSoun = MakeFourCC("soun");
inline constexpr FourCC kText = MakeFourCC("text");
inline constexpr FourCC kSbtl = MakeFourCC("sbtl");
inline constexpr FourCC kHint = MakeFourCC("hint");
inline constexpr FourCC kOdsm = MakeFourCC("odsm");
inline constexpr FourCC kSdsm = MakeFourCC("sdsm");
inline constexpr FourCC kMeta = MakeFourCC("meta");
inline constexpr FourCC kTmcd = MakeFourCC("tmcd");
// The component type that a handler reference names in the host's form; ISO files leave it 0.
inline constexpr FourCC kMediaComponent = MakeFourCC("mhlr");
// Belongs in `componentType`, the word before `handlerType`. Both fields are plain 32-bit
// integers, so the compiler does not notice when they are swapped.
inline constexpr FourCC kDataComponent = MakeFourCC("dhlr");
}  // namespace handler

// Compressions of a compressed movie box ('dcom').
namespace compression {
// Names the method in dcom by which the bytes in the neighbouring cmvd were compressed.
inline constexpr FourCC kZlib = MakeFourCC("zlib");
}  // namespace compression

// File brands of the file type box.
namespace brand {
// Compare brands for equality only. Their numeric order follows the characters, not the age or the
// features of a format: "3g2a" (0x33673261) sorts below "3gp4" (0x33677034).
inline constexpr FourCC k3gp4 = MakeFourCC("3gp4");
inline constexpr FourCC k3gp5 = MakeFourCC("3gp5");
inline constexpr FourCC k3gp6 = MakeFourCC("3gp6");
inline constexpr FourCC k3gpp = MakeFourCC("3gpp");
inline constexpr FourCC k3gp2 = MakeFourCC("3gp2");
inline constexpr FourCC k3g2a = MakeFourCC("3g2a");
inline constexpr FourCC kMmp4 = MakeFourCC("mmp4");
inline constexpr FourCC kKddi = MakeFourCC("kddi");
inline constexpr FourCC kAmc = MakeFourCC("amc ");
inline constexpr FourCC kIsom = MakeFourCC("isom");
inline constexpr FourCC kIso2 = MakeFourCC("iso2");
inline constexpr FourCC kMp41 = MakeFourCC("mp41");
inline constexpr FourCC kMp42 = MakeFourCC("mp42");
// Two trailing spaces fill the code to four characters, 0x71742020; a brand read from a file
// matches only with both in place.
inline constexpr FourCC kQt = MakeFourCC("qt  ");
}  // namespace brand

}  // namespace lv
