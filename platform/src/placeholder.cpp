// Replaced by the runtime kit's sources.
