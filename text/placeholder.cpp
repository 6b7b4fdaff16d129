// Placeholder until the text operations land.
