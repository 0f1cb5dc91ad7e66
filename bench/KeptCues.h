#pragma once

class TWormForm;

// Has the window play its sound cues, as under a screen reader, into a sink that keeps them as
// the sound output does for its thread: what the cues cost the game, without a sound server.
void KeepCues(TWormForm& form);
