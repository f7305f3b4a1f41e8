#pragma once

// The row of the projects outline that expands or collapses the rows below it.
struct ExpandCellData {};
