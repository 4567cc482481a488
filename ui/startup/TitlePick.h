#pragma once

#include <cstddef>
#include <functional>

// The random fraction from a stream of draws (each 0 to 32767): every turn draws a bound and
// stops once the turn counter reaches it; otherwise it draws a value, which becomes the fraction
// (value times the float nearest 1/32767), and counts the turn. Only the last turn's value counts.
float titleFraction(const std::function<int()>& draw);

// Index of the picked entry: (entryCount - 1) times fraction, truncated toward zero.
int titleIndex(std::size_t entryCount, float fraction);
