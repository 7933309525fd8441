// Placeholder so an empty library still has a translation unit.
