#pragma once

class CommandCall;

// The commands of kelvarn-data, one function each; each gives the program's exit status.
int runHistory(const CommandCall& call);
