#pragma once

// The opening screen's five lines of block letters: the name Zandloop.
void ShowBanner();
