// After a failed `make test`: which tests failed and how each failure begins, printed last, so
// that a log that keeps only its beginning and end still says what broke. Reads CTest's list
// of failed tests and the JSON results the two Vitest suites leave in the build directory.
// Usage: node summarize-test-failures.mjs <build directory>
import { existsSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';

const MESSAGE_LINES = 12;
const buildDirectory = process.argv[2] ?? 'build';

const failedList = join(buildDirectory, 'Testing/Temporary/LastTestsFailed.log');
console.log('\n== the failed tests, again');
if (existsSync(failedList)) process.stdout.write(readFileSync(failedList, 'utf8'));

for (const suite of ['page-unit-tests', 'e2e-real-program']) {
  const path = join(buildDirectory, 'test-results', `${suite}.json`);
  if (!existsSync(path)) continue;
  let results;
  try {
    results = JSON.parse(readFileSync(path, 'utf8'));
  } catch (error) {
    console.log(`${path}: not readable (${error.message})`);
    continue;
  }
  for (const file of results.testResults ?? []) {
    const failed = (file.assertionResults ?? []).filter((test) => test.status === 'failed');
    if (failed.length === 0 && file.status !== 'failed') continue;
    const name = relative(process.cwd(), file.name ?? '?');
    if (failed.length === 0) console.log(`\n${suite}: ${name}: ${(file.message ?? 'failed').split('\n').slice(0, MESSAGE_LINES).join('\n')}`);
    for (const test of failed) {
      console.log(`\n${suite}: ${name} > ${test.fullName}`);
      const message = (test.failureMessages ?? [])
        .join('\n')
        .split('\n')
        .filter((line) => !/^\s*at .*node_modules/.test(line))
        .slice(0, MESSAGE_LINES);
      for (const line of message) console.log(`    ${line}`);
    }
  }
}
