#pragma once

// Plain versions of the engine's operations, written step by step the slow way
// (table searches with MapLetter, copies compared as whole texts, a scan of the
// list for every part). The tests hold the real engine against them.

#include <vector>

#include "engine.h"

namespace miramo::engine::reference {

// Returns whether text obeys the kana sequence rules, checking rule after rule.
bool IsValidPhrase(const Text& text);

// Returns text with every letter put through the three table lookups.
Text NormalizeVoicing(const Text& text);

// Returns the next odometer state by copying, advancing and comparing.
Text NextVariant(const Text& variant, const YieldToUi& yield);

// Delivers the voicing variants of phrase, step by step.
void ExpandVoicing(const Text& phrase, const Receiver& receive, const YieldToUi& yield);

// Delivers the fillings of blank in phrase, replacing occurrence after occurrence.
void ExpandBlank(const Text& phrase, const Text& blank, const Receiver& receive,
                 const YieldToUi& yield);

// Appends the parts list of kind, looking every variant up by scanning the list.
void MakeParts(PartsKind kind, std::vector<Text>& parts, const Progress& progress,
               const YieldToUi& yield);

}  // namespace miramo::engine::reference
