namespace { [[maybe_unused]] int placeholder_hostkit = 0; }
