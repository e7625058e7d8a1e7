// Whole-file text reader (placeholder until the text utilities land).
