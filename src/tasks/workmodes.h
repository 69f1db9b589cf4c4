#pragma once

// Hands the main scene's work-mode factory the normal and the harvest work cycle, so every main
// scene made afterwards runs them. The program entry calls it once before boxes are made.
void registerWorkModes();
