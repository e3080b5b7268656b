namespace { [[maybe_unused]] int placeholder_mediaengine = 0; }
