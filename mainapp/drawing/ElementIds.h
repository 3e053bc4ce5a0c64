#pragma once
// Identifiers of new vector elements.

#include <QUuid>

namespace vx {

// A new element identifier: a random version-4 UUID, as QUuid::createUuid
// makes one, drawn from a generator seeded once per thread from the
// system's random source instead of asking the system for every one.
QUuid createElementId();

// Makes the calling thread's identifiers a fixed sequence from seed, so that
// a test of random operations replays a seed exactly (the elements' order in
// their hashes follows the identifiers).
void seedElementIds(quint32 seed);

// The calling thread's identifiers random again, from the system's source.
void randomElementIds();

} // namespace vx
