// The parse state of a TeXML import and the model of its current sample.
#pragma once

#include "host/HostTypes.h"
#include "timedtext/TextRecords.h"

namespace lv {

struct TeXmlImportState {
  XmlParser parser;      // made by each ParseDocument
  XmlRef document;       // the parsed document
  XmlRef trackElement;   // the text3GTrack element
  XmlRef sampleElement;  // moved to each sample in turn
  int32_t sampleCount;   // number of sample elements
  Fixed trackWidth;      // 0: track creation picks a fallback
  Fixed trackHeight;
  MatrixRecord trackMatrix;
  int16_t trackLayer;
  TimeScale timeScale;  // the document's time scale; 600 until the document sets one
  uint16_t language;    // host language code
  Handle description;   // the current sample's 'tx3g' sample description
  Handle sharedStyles;  // BE count, then native StyleRecords
  Handle text;          // BE length, [BOM], text bytes; none without text elements
  Handle runs;          // BE count, then big-endian StyleRecords
  BoxRecord textBox;    // all zero when the sample has none
  uint16_t highlightStart;
  uint16_t highlightEnd;
  RGBAColor highlightColor;  // pending highlight colour
  uint8_t highlightColorPending;
  uint32_t scrollDelay;
  uint8_t wrap;    // outlives its sample
  Handle karaoke;  // 'krok' payload, or none
  Handle links;    // complete 'href' boxes, or none
  Handle blinks;   // complete 'blnk' boxes, or none
  // The instance the warnings are posted for; the importer sets it when the instance opens.
  ComponentInstance messageSource;
};

// Parses the document's bytes and finds text3GTrack and its samples. On failure the state's
// parser fields stay as they were.
OSErr ParseDocument(TeXmlImportState* state, Handle document);
// Track size, matrix, layer, time scale and language; the movie gives the size defaults.
OSErr ParseTrackAttributes(TeXmlImportState* state, Movie movie);
// Sample index counts from 1: its attributes, description and sample data.
OSErr ParseSample(TeXmlImportState* state, int32_t index, TimeValue* duration, bool* keyframe);
// Rebuilds description and sharedStyles from the sample's description element.
OSErr ParseDescription(TeXmlImportState* state, XmlRef sample);
// Counts the child elements of that name; any error but -2101 is returned with count 0.
OSErr CountChildren(XmlRef parent, const char* name, int32_t* count);
// Warning -102 for element and the missing attribute's name.
OSErr PostMissingAttribute(TeXmlImportState* state, XmlRef element, const char* attributeName);
// Warning -103 for the attribute and its value text (length bytes).
OSErr PostBadValue(TeXmlImportState* state, XmlRef attribute, const char* value, int32_t length);
// Where the document that failed to parse stops being XML.
OSErr PostNotWellFormed(TeXmlImportState* state, XmlRef document);

// Reads sampleData into text, runs and the modifier fields.
OSErr ParseSampleData(TeXmlImportState* state, XmlRef sample);
// index receives the 1-based index of the style whose id equals the text, or 0.
OSErr FindStyleIndex(XmlRef sample, const char* id, int32_t idLength, int32_t* index);

// Releases the per-sample handles (description, styles, text, runs, karaoke, links, blinks).
void ReleaseSampleModel(TeXmlImportState* state);
// Releases the document, its cursors and parser, and the per-sample handles.
void ReleaseTeXmlImportState(TeXmlImportState* state);

}  // namespace lv
