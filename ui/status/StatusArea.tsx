import '../styles/status.css';
import { useEffect, useRef } from 'react';
import { useCurrentPath } from '../shell/navigation';
import { PageLink } from '../shell/PageLink';
import { holdStatus, leaveScreen, runStatusAction, useStatusLine } from './statusLine';

/**
 * The status area, fixed near the bottom of the window. The live region is always there, empty
 * between lines, so that a screen reader hears every line that comes into it.
 */
export function StatusArea() {
  const line = useStatusLine();
  const path = useCurrentPath();
  const shownPath = useRef(path);
  useEffect(() => {
    if (shownPath.current === path) return;
    shownPath.current = path;
    leaveScreen();
  }, [path]);
  return (
    <div
      className={line === null ? 'status-area' : 'status-area shown'}
      role="status"
      onPointerEnter={() => holdStatus(true)}
      onPointerLeave={() => holdStatus(false)}
      onFocus={() => holdStatus(true)}
      onBlur={(event) => {
        if (!event.currentTarget.contains(event.relatedTarget as Node | null)) holdStatus(false);
      }}
    >
      {line !== null && (
        <div className="status-line" key={line.id}>
          <div className="status-text">{line.text}</div>
          {line.link !== undefined && (
            <PageLink href={line.link.path} className="status-link">
              {line.link.text}
            </PageLink>
          )}
          {line.action !== undefined && (
            <button type="button" className="status-action" onClick={() => runStatusAction()}>
              {line.action.text}
            </button>
          )}
        </div>
      )}
    </div>
  );
}
