// Runs elizabot on a generated brain: node elizabot.js ELIZADATA.js LINES [SECONDS]
// Prints one JSON line: load seconds, replies made, their seconds, replies from a topic.
"use strict";
const fs = require("fs");
const path = require("path");
const { loadLines, report } = require("./common");

const [data, linesPath, seconds] = process.argv.slice(2);
const lines = loadLines(linesPath);
const t0 = performance.now();
// elizabot reads its rules from its own elizadata module: hand it ours.
const rules = require(path.resolve(data));
// Its replies when no keyword matches (read before elizabot rearranges the rules).
const fallback = new Set(rules.elizaKeywords.find((k) => k[0] === "xnone")[2][0][1]);
const own = require.resolve("elizabot/elizadata");
require.cache[own] = { id: own, filename: own, loaded: true, exports: rules };
const ElizaBot = require("elizabot");
const bot = new ElizaBot(true);  // no random choice: the replies of a rule in turn
bot.capitalizeFirstLetter = false;  // replies as the brain has them
const t1 = performance.now();
const budget = Number(seconds || 20) * 1000;
let n = 0, fromTopic = 0;
for (const line of lines) {
  const reply = bot.transform(line);
  ++n;
  if (!fallback.has(reply)) ++fromTopic;
  if (performance.now() - t1 > budget) break;
}
const t2 = performance.now();
report((t1 - t0) / 1000, n, (t2 - t1) / 1000, fromTopic);
