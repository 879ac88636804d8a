// Progress and wait reporting: nested levels share one range of 1000; the
// host hears of an operation only after the delay, and never of one that
// is more than three quarters done by then.
#include "engine/tiles/Err.h"
#include "engine/tools/Pinsel.h"

namespace QV {

// Elapsed milliseconds as an unsigned difference, safe across the wrap of
// the tick count.
static bool pinselDelayPassed(int now, int start, int delay)
{
    // A negative delay turns the indication off, since no elapsed time ever passes it.
    if (delay < 0)
        return false;
    // With start 2147483647 and now -2147483639, across the wrap, the unsigned difference is 10.
    const uint32_t elapsed = static_cast<uint32_t>(now) - static_cast<uint32_t>(start);
    return elapsed >= static_cast<uint32_t>(delay);
}

// Each level's unit is what one step is worth out of 1000, and a nested level divides its parent's
// current unit. open(4) makes a step worth 250; open(5) inside it makes each inner step 50, so the
// five together fill one outer step. With n of 0 the unit is 0 and the level moves nothing.
void Pinsel::open(int n, const char* title)
{
    float unit;
    if (progressDepth == 0) {
        progressStarted = 1;
        progressStart = clock();
        progressShown = 0;
        progressTitle.assign(title);
        progressPosition = 0.0f;
        progressRange = 1000.0f;
        progressUnits.clear();
        unit = n != 0 ? 1000.0f / static_cast<float>(n) : 0.0f;
    } else {
        const float outer = progressUnits.count() > 0 ? progressUnits[progressUnits.count() - 1] : 0.0f;
        unit = n != 0 ? outer / static_cast<float>(n) : 0.0f;
    }
    progressUnits.add(unit);
    ++progressDepth;
}

void Pinsel::advance(int n)
{
    if (progressUnits.count() == 0)
        return;
    const float old = progressPosition;
    progressPosition += static_cast<float>(n) * progressUnits[progressUnits.count() - 1];
    if (progressShown) {
        // Whole positions are compared, not the step itself, so fractions add up: units of 0.4
        // give deltas of 0, 0 and then 1.
        const int delta = static_cast<int>(progressPosition) - static_cast<int>(old);
        if (delta >= 1 && !advanceProgress(delta)) {
            // abort empties the levels before the throw, so close calls made during unwinding find
            // depth 0 and return.
            abort();
            throwError(ErrStopped);
        }
        return;
    }
    if (!pinselDelayPassed(clock(), progressStart, progressDelay))
        return;
    // Below 750 of 1000 the host is shown the position reached so far; later calls then send it
    // only deltas.
    if (progressPosition < 0.75f * progressRange) {
        showProgress(static_cast<int>(progressRange), static_cast<int>(progressPosition), progressTitle.text());
        progressShown = 1;
    }
}

void Pinsel::close()
{
    if (progressDepth <= 0)
        return;
    --progressDepth;
    if (progressDepth == 0) {
        progressStarted = 0;
        if (progressShown)
            hideProgress();
        progressShown = 0;
        progressUnits.clear();
    } else if (progressUnits.count() > 0) {
        progressUnits.remove(progressUnits.count() - 1, 1);
    }
}

void Pinsel::abort()
{
    progressStarted = 0;
    progressAborted();
    progressDepth = 0;
    progressUnits.clear();
}

void Pinsel::beginWait()
{
    if (waitDepth == 0) {
        waitBusy = 1;
        waitStart = clock();
        waitShown = 0;
    }
    ++waitDepth;
}

void Pinsel::endWait()
{
    if (waitDepth <= 0)
        return;
    if (--waitDepth == 0) {
        waitBusy = 0;
        if (waitShown)
            endWaitIndication();
        waitShown = 0;
    }
}

// The first tick past the delay only shows the indication; later ticks poll for a stop.
void Pinsel::tickWait()
{
    if (waitDepth <= 0)
        return;
    if (waitShown) {
        if (!pollContinue()) {
            endWaitIndication();
            // Cleared before the throw, so that the endWait still owed by the caller does not end
            // the indication a second time. The depth is kept for that endWait to count down.
            waitShown = 0;
            throwError(ErrStopped);
        }
        return;
    }
    if (pinselDelayPassed(clock(), waitStart, waitDelay)) {
        beginWaitIndication();
        waitShown = 1;
    }
}

// Drops whatever levels an event left open, whatever their depth, so the next open or beginWait
// starts as an outermost one.
void Pinsel::finishEvent()
{
    if (progressDepth > 0 || progressStarted) {
        progressStarted = 0;
        if (progressShown)
            hideProgress();
        progressShown = 0;
        progressDepth = 0;
    }
    progressUnits.clear();
    if (waitDepth > 0) {
        waitBusy = 0;
        if (waitShown)
            endWaitIndication();
        waitShown = 0;
        waitDepth = 0;
    }
}

} // namespace QV
