namespace { [[maybe_unused]] int placeholder_profile = 0; }
