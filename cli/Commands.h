#pragma once

class CommandCall;

// The commands of kelvarn-data, one function each; each gives the program's exit status.
int runStatus(const CommandCall& call);
int runSet(const CommandCall& call);
int runExport(const CommandCall& call);
int runImport(const CommandCall& call);
int runEdit(const CommandCall& call);
int runCheck(const CommandCall& call);
int runHistory(const CommandCall& call);
int runDiff(const CommandCall& call);
int runRestore(const CommandCall& call);
int runDungeon(const CommandCall& call);
