// Runs RiveScript (JavaScript) on a generated brain: node rivescript_js.js BRAIN.rive LINES [SECONDS]
// Prints one JSON line: load seconds, replies made, their seconds, replies from a topic.
"use strict";
const fs = require("fs");
const RiveScript = require("rivescript");
const { loadLines, fallbackReplies, report } = require("./common");

async function main() {
  const [brain, linesPath, seconds] = process.argv.slice(2);
  const lines = loadLines(linesPath);
  const fallback = fallbackReplies(fs.readFileSync(brain, "ascii"), /^\+ \*$/m);
  const t0 = performance.now();
  const bot = new RiveScript();
  bot.stream(fs.readFileSync(brain, "ascii"));
  bot.sortReplies();
  const t1 = performance.now();
  const budget = Number(seconds || 20) * 1000;
  let n = 0, fromTopic = 0;
  for (const line of lines) {
    const reply = await bot.reply("person", line);
    ++n;
    if (!fallback.has(reply)) ++fromTopic;
    if (performance.now() - t1 > budget) break;
  }
  const t2 = performance.now();
  report((t1 - t0) / 1000, n, (t2 - t1) / 1000, fromTopic);
}
main();
