// The colour balance of a negative: the three density shifts under which its positive has no cast. A scene need not be
// grey on average, so what the search finds is then drawn toward the colour of the film base.
#pragma once

#include <functional>

#include "analysis/exposure/hue.h"

namespace dravix {

using Balance = PerChannel<double>;  // densities

// How much of a cast the positive has under a balance; 0 for none.
using BalanceError = std::function<double(const Balance&)>;

// The densities of three levels, less their mean.
Balance balanceOfLevels(const PerChannel<double>& levels);

// Descends from `start` until it has found a minimum so many times, halving its reach, a density, after each.
Balance searchBalance(Balance start, double reach, int rounds, const BalanceError& colorCastError);

// `filmBase` holds the levels of the brightest pixels. Where those are too dark to be bare film, the pull is toward
// no shift at all.
Balance pulledTowardFilmBase(Balance balance, const PerChannel<double>& filmBase);

}  // namespace dravix
