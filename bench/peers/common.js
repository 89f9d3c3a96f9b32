"use strict";
const fs = require("fs");

// The typed lines, one a line.
exports.loadLines = (p) => fs.readFileSync(p, "ascii").split("\n").filter((l) => l.length > 0);

// The replies of the catch-all trigger (the lines after `catchAll` up to a blank line).
exports.fallbackReplies = (brain, catchAll) => {
  const at = brain.search(catchAll);
  const set = new Set();
  for (const l of brain.slice(at).split("\n").slice(1)) {
    if (!l.startsWith("- ")) break;
    set.add(l.slice(2));
  }
  return set;
};

exports.report = (load, replies, seconds, fromTopic) => {
  console.log(JSON.stringify({ load, replies, seconds, from_topic: fromTopic }));
};
