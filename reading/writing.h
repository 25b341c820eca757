#pragma once

// The words of a lattice's path, each with the writing a person would use.

#include <cstdint>

#include "lattice.h"
#include "reading.h"

namespace miramo::reading::detail {

// Returns whether a node of the lattice is the honorific prefix お or ご.
bool IsHonorific(const Dictionary& dictionary, const Lattice& lattice, std::uint32_t node);

// Returns the word that a node of the lattice reads as, with its writing, the word
// before it being the honorific お or ご when afterHonorific is set.
Word WordOf(const Dictionary& dictionary, const Lattice& lattice, const Node& node,
            bool afterHonorific);

// Returns the reading of a path: its variant, its cost and its words.
Reading ToReading(const Dictionary& dictionary, const Lattice& lattice, Lattice::Path&& path);

}  // namespace miramo::reading::detail
