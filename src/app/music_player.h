#pragma once
// The soundtrack: one music file played from the demo's start second. Audio errors are fatal.

class MusicPlayer {};
