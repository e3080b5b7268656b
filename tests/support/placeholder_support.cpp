namespace { [[maybe_unused]] int placeholder_support = 0; }
