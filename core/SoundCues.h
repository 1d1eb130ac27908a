#pragma once
// The game's sound cues, by the names engine::Audio plays them under (each
// is content/Sounds/<name>.wav, made by tools/gen_sounds.py). The interface's
// tap is the engine button's own (engine::Button::kTapCue), the music the
// salon's Music component's.

namespace salon::cue {

inline constexpr const char* kPop = "pop";            // a panel opens
inline constexpr const char* kDoor = "door";          // the salon door swings open
inline constexpr const char* kBuzz = "buzz";          // the clipper, repeating while it shaves
inline constexpr const char* kSnip = "snip";          // scissors
inline constexpr const char* kBrush = "brush";        // a brush stroke, repeating while brushing
inline constexpr const char* kAxe = "axe";            // the axe lands on the plank
inline constexpr const char* kSlingshot = "slingshot";  // the slingshot shoots
inline constexpr const char* kSuccess = "success";    // a good stage result or visit
inline constexpr const char* kFail = "fail";          // a poor stage result or visit
inline constexpr const char* kCoins = "coins";        // a visit's tip lands in the salon's counter
// At the moment of one action: a strand cut at its mark, the timing bar or the
// gauge stopped in its best zone, the asked-for bottle...
inline constexpr const char* kHit = "hit";
// ...or a strand cut off its mark, a zone missed, a wrong bottle, a wrong cut.
inline constexpr const char* kMiss = "miss";

// The result (0 to 10) from which a stage or a visit counts as good: three
// quarters, so that half marks (two strands of four, the asked-for cut
// spoiled, the slingshot's "Not bad !") do not sound like a success.
inline constexpr float kSuccessFrom = 7.5f;

}  // namespace salon::cue
