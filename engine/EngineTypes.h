#pragma once

// Block kind passed to the engine. Only the firstBlock bit is tested: any other value
// behaves as nextBlock.
enum EngineBlockFlags : int
{
    firstBlock = 1, // first block after a start or restart: history and carries are fresh
    nextBlock = 2   // every later block
};

inline bool isFirstBlock (EngineBlockFlags flags) { return (flags & firstBlock) != 0; }
