// Window, events, timing and files (placeholder until the platform layer lands).
