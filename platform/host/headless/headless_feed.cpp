// The headless runner's feeding rules (see headless_feed.h).
#include "platform/host/headless/headless_feed.h"

#include <algorithm>

namespace {

constexpr PcKey kAltX{0x00, 0x2D};
constexpr PcKey kEsc{0x1B, 0x01};

HeadlessAction Wait(uint64_t untilMicros) {
    HeadlessAction action;
    action.kind        = HeadlessAction::Kind::kWait;
    action.untilMicros = untilMicros;
    return action;
}

HeadlessAction Key(PcKey key) {
    HeadlessAction action;
    action.kind = HeadlessAction::Kind::kKey;
    action.key  = key;
    return action;
}

void StepDone(HeadlessFeed& feed) {
    ++feed.next;
    feed.stepReached = false;
}

}  // namespace

HeadlessAction NextHeadlessAction(HeadlessFeed& feed, uint64_t nowMicros, uint64_t lastReceiveMicros) {
    while (feed.next < feed.steps.size()) {
        const KeyScriptStep& step = feed.steps[feed.next];
        if (!feed.stepReached) {
            feed.stepReached         = true;
            feed.stepReachedAtMicros = nowMicros;
        }
        const uint64_t reached    = feed.stepReachedAtMicros;
        const uint64_t stepMicros = static_cast<uint64_t>(step.milliseconds) * 1000;
        switch (step.kind) {
        case KeyScriptStep::Kind::kKey: {
            const uint64_t due = reached + static_cast<uint64_t>(feed.keyDelayMs) * 1000;
            if (nowMicros < due) return Wait(due);
            StepDone(feed);
            return Key(step.key);
        }
        case KeyScriptStep::Kind::kSleep:
            if (nowMicros < reached + stepMicros) return Wait(reached + stepMicros);
            StepDone(feed);
            break;
        case KeyScriptStep::Kind::kWaitQuiet: {
            const uint64_t quietSince = std::max(reached, lastReceiveMicros);
            if (nowMicros < quietSince + stepMicros) return Wait(quietSince + stepMicros);
            StepDone(feed);
            break;
        }
        case KeyScriptStep::Kind::kShot: {
            HeadlessAction action;
            action.kind = HeadlessAction::Kind::kShot;
            action.file = step.file;
            StepDone(feed);
            return action;
        }
        case KeyScriptStep::Kind::kWaitFile: {
            HeadlessAction action;
            action.kind = HeadlessAction::Kind::kFile;
            action.file = step.file;
            return action;
        }
        case KeyScriptStep::Kind::kClock: {
            HeadlessAction action;
            action.kind         = HeadlessAction::Kind::kClock;
            action.milliseconds = step.milliseconds;
            StepDone(feed);
            return action;
        }
        }
    }
    if (!feed.altXGiven) {
        feed.altXGiven = true;
        return Key(kAltX);
    }
    if (feed.escapesGiven < kEscapesAfterScript) {
        ++feed.escapesGiven;
        return Key(kEsc);
    }
    HeadlessAction end;
    end.kind = HeadlessAction::Kind::kEnd;
    return end;
}

void HeadlessFileFound(HeadlessFeed& feed) {
    if (feed.next < feed.steps.size() && feed.steps[feed.next].kind == KeyScriptStep::Kind::kWaitFile)
        StepDone(feed);
}
