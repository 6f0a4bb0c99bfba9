// Creation of every window at start-up, in the fixed order, each exactly once.
#pragma once

void CreateAllWindows();
void DestroyAllWindows();
