import type { MouseEvent, ReactNode } from 'react';
import { isPlainPrimaryClick, navigateTo } from './navigation';

interface PageLinkProps {
  href: string;
  className?: string;
  children: ReactNode;
}

/** A link to another screen of the page, following the navigation links' click rules. */
export function PageLink({ href, className, children }: PageLinkProps) {
  const onClick = (event: MouseEvent<HTMLAnchorElement>) => {
    if (!isPlainPrimaryClick(event)) return;
    event.preventDefault();
    navigateTo(href);
  };
  return (
    <a href={href} className={className} onClick={onClick}>
      {children}
    </a>
  );
}
